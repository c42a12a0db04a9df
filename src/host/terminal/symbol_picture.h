#pragma once

#include <unordered_map>
#include <vector>

#include "host/terminal/block_symbols.h"
#include "host/render/graphics_cells.h"
#include "host/terminal/terminal_frame.h"
#include "pc/adapter.h"

namespace host {

// The 320x200 screen as 80x25 terminal cells: what reads as text as its
// characters in their colours, the rest as block symbols. Kept between frames:
// only the cells whose pixels changed are worked out again, and each distinct
// cell's symbol only once.
class SymbolPicture {
 public:
  explicit SymbolPicture(Charset charset) : charset_(charset) {}

  const std::vector<TerminalCell>& cellsFor(const pc::Adapter& adapter);

 private:
  const BlockSymbol& symbolFor(CellPixels pixels, const std::array<std::uint32_t, 4>& palette);

  Charset charset_;
  GraphicsCells cells_;
  std::uint8_t colourSelect_ = 0xFF;
  std::unordered_map<CellPixels, BlockSymbol> symbols_;  // in the palette of colourSelect_
  std::vector<TerminalCell> terminalCells_ = std::vector<TerminalCell>(TerminalFrame::kColumns * TerminalFrame::kRows);
};

}  // namespace host
