#pragma once

#include <array>
#include <cstdint>

// The character generators of the two adapters: the PC character set in
// code-page-437 order, one byte a glyph row with the leftmost pixel in bit 7.
// Rendered at build time from the pixel fonts of Debian's fonts-pc. The
// monochrome adapter draws the ninth column of a cell itself: the eighth again
// for the line characters 0xC0-0xDF, blank for the rest.
namespace pc {

extern const std::array<std::array<std::uint8_t, 8>, 256> kColourCharacters;  // 8x8 cells
extern const std::array<std::array<std::uint8_t, 14>, 256> kMonoCharacters;   // 9x14 cells, 8 drawn

}  // namespace pc
