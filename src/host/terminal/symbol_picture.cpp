/*
 * Turns a graphics screen into terminal cells, two side by side for each cell of GraphicsCells.
 * cellsFor rewrites only the pairs that cells_ reports as changed and returns the whole kept
 * vector, while symbolFor remembers the block symbol of each pixel pattern. Both caches hold for
 * one colourSelect_ value.
 */
#include "host/terminal/symbol_picture.h"

#include "host/render/cell_look.h"
#include "pc/codepage437.h"

namespace host {

const BlockSymbol& SymbolPicture::symbolFor(CellPixels pixels, const std::array<std::uint32_t, 4>& palette) {
  const auto found = symbols_.find(pixels);
  if (found != symbols_.end()) return found->second;
  return symbols_.emplace(pixels, blockSymbolFor(pixels, palette, charset_ == Charset::Ascii)).first->second;
}

const std::vector<TerminalCell>& SymbolPicture::cellsFor(const pc::Adapter& adapter) {
  // The symbols are keyed by their pixels alone, so another palette makes them all stale, and the
  // cells already written carry the old colours.
  if (adapter.colourSelect() != colourSelect_) {
    colourSelect_ = adapter.colourSelect();
    symbols_.clear();
    cells_.forget();
  }
  const auto palette = graphicsPalette(adapter.colourSelect());
  for (const int index : cells_.update(adapter)) {
    const GraphicsCells::Cell& cell = cells_.at(index);
    const int row = index / GraphicsCells::kColumns;
    const int column = index % GraphicsCells::kColumns;
    for (int half = 0; half < 2; ++half) {
      // Column 3 of row 1 fills the terminal cells 80 + 6 and 80 + 7.
      TerminalCell& out = terminalCells_[static_cast<std::size_t>(row * TerminalFrame::kColumns + 2 * column + half)];
      out.underline = false;
      if (cell.text) {
        Glyph glyph = glyphOf(cell.character->code, charset_);
        out.foreground = palette[static_cast<std::size_t>(cell.character->foreground)];
        // An inverse glyph gets the same colour twice, which shows as a solid cell.
        out.background = palette[static_cast<std::size_t>(glyph.inverse ? cell.character->foreground
                                                                        : cell.character->background)];
        out.glyph = half == 0 ? std::move(glyph.bytes) : std::string(" ");
      } else {
        const BlockSymbol& symbol = symbolFor(cell.halves[static_cast<std::size_t>(half)], palette);
        out.foreground = palette[symbol.ink];
        out.background = palette[symbol.paper];
        out.glyph.clear();
        pc::appendUtf8(out.glyph, symbol.symbol);
      }
    }
  }
  return terminalCells_;
}

}  // namespace host
