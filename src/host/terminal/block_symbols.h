#pragma once

#include <array>
#include <cstdint>

namespace host {

// The pixels of one terminal cell of the 320x200 screen: 4 wide and 8 high,
// each a colour 0-3, two bits a pixel, row after row from the top left (the
// top left pixel in bits 63-62).
using CellPixels = std::uint64_t;

inline int pixelAt(CellPixels pixels, int x, int y) {
  return static_cast<int>(pixels >> (2 * (31 - (y * 4 + x))) & 3);
}

// A block symbol drawn in two of the screen's four colours.
struct BlockSymbol {
  char32_t symbol = U' ';
  std::uint8_t ink = 0;
  std::uint8_t paper = 0;
  bool operator==(const BlockSymbol&) const = default;
};

// The symbol, and the colours for its ink and its paper, that come nearest to
// the pixels (the least squared difference of their colours): the blank, the
// half and quarter blocks and the whole-pixel eighth blocks. On a tie the
// earlier of those wins, so a cell of one colour is a blank. `blanksOnly`
// allows the blank alone (a terminal without these symbols).
BlockSymbol blockSymbolFor(CellPixels pixels, const std::array<std::uint32_t, 4>& palette, bool blanksOnly = false);

}  // namespace host
