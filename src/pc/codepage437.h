#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pc {

// The characters of the PC character set as Unicode, in their symbol forms
// (0x01 is a smiling face, 0x10 a right-pointing triangle, 0x7F a house).
// Code 0 shows as a blank.
extern const std::array<char32_t, 256> kCodePage437;

void appendUtf8(std::string& out, char32_t codePoint);
inline void appendCodePage437(std::string& out, std::uint8_t code) {
  appendUtf8(out, kCodePage437[code]);
}

}  // namespace pc
