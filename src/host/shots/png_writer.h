#pragma once

#include <string>

#include "host/render/image.h"

namespace host {

// Writes the picture as an 8-bit RGB PNG file; false when it cannot.
bool writePng(const std::string& path, const Image& image);

}  // namespace host
