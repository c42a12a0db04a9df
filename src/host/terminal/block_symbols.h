#pragma once

#include <array>
#include <cstdint>

#include "host/render/graphics_cells.h"

namespace host {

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
