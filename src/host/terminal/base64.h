#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Standard base64 with padding, as the terminals' picture protocols take it.
std::string base64(const std::vector<std::uint8_t>& bytes);

}  // namespace host
