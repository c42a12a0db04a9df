#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/render/image.h"

namespace host {

// The picture as the bytes of an 8-bit RGB PNG file; empty when it cannot be made.
std::vector<std::uint8_t> encodePng(const Image& image);

// Writes the picture as an 8-bit RGB PNG file; false when it cannot, with
// the system's error number in `error` when it is given.
bool writePng(const std::string& path, const Image& image, int* error = nullptr);

}  // namespace host
