#include "host/render/text_renderer.h"

#include "pc/character_rom.h"

namespace host {

namespace {

constexpr int kMonoCellWidth = 9;
constexpr int kMonoCellHeight = 14;
constexpr int kColourCell = 8;

// Whether scan line `line` of a cell holds the cursor, for the start and end
// lines the BIOS programmed; an end above the start wraps round the cell.
bool cursorLine(int line, int start, int end, int cellHeight) {
  if (start >= cellHeight) return false;
  if (start <= end) return line >= start && line <= end;
  return line >= start || line <= end;
}

// One scan line of a character's shape, its leftmost pixel in the highest of
// the cell's width in bits.
std::uint16_t glyphRow(bool mono, std::uint8_t code, int line) {
  if (!mono) return pc::kColourCharacters[code][static_cast<std::size_t>(line)];
  const std::uint16_t eight = pc::kMonoCharacters[code][static_cast<std::size_t>(line)];
  // The ninth column repeats the eighth for the line-drawing characters.
  const bool lineCharacter = code >= 0xC0 && code <= 0xDF;
  return static_cast<std::uint16_t>(eight << 1 | (lineCharacter ? (eight & 1) : 0));
}

// The one drawing of a cell: each of its pixels handed to `put` with its colour.
template <typename Put>
void drawCell(const TextScreen& screen, const RenderOptions& options, int row, int column, Put put) {
  const CellSize size = cellSize(screen.mono);
  const CellDrawing cell = cellDrawing(screen.at(row, column), screen.cursor, options, row, column);
  const int left = column * size.width_px;
  const int top = row * size.height_px;
  // The cursor is drawn in the cell's ink, over whatever is there.
  const std::uint32_t cursorColour = screen.mono && cell.look.ink == 0 ? options.monitor.normal : cell.look.ink;
  for (int y = 0; y < size.height_px; ++y) {
    const std::uint16_t bits = glyphRow(screen.mono, cell.code, y);
    const bool underline = cell.look.underline && y == size.height_px - 2;
    const bool cursorRow = cell.cursor && cursorLine(y, cell.cursorStartLine, cell.cursorEndLine, size.height_px);
    for (int x = 0; x < size.width_px; ++x) {
      const bool ink = cell.showsCharacter && (underline || ((bits >> (size.width_px - 1 - x)) & 1) != 0);
      put(left + x, top + y, cursorRow ? cursorColour : ink ? cell.look.ink : cell.look.paper);
    }
  }
}

}  // namespace

CellSize cellSize(bool mono) {
  return mono ? CellSize{kMonoCellWidth, kMonoCellHeight} : CellSize{kColourCell, kColourCell};
}

CellDrawing cellDrawing(const TextCell& cell, const TextCursor& cursor, const RenderOptions& options, int row,
                        int column) {
  CellDrawing drawing;
  drawing.code = cell.code;
  drawing.look = cell.look;
  drawing.showsCharacter = cell.showsCharacter(options.blinkVisible);
  drawing.cursor = options.cursor && options.blinkVisible && cursor.shown && row == cursor.row && column == cursor.column;
  if (drawing.cursor) {
    drawing.cursorStartLine = cursor.startLine;
    drawing.cursorEndLine = cursor.endLine;
  }
  return drawing;
}

void drawTextScreen(const TextScreen& screen, const RenderOptions& options, Image& image) {
  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      drawCell(screen, options, row, column, [&image](int x, int y, std::uint32_t colour) { image.put(x, y, colour); });
    }
  }
}

void redrawTextCell(const TextScreen& screen, const RenderOptions& options, int row, int column, Image& image,
                    std::vector<std::uint8_t>& changedColumns) {
  drawCell(screen, options, row, column, [&](int x, int y, std::uint32_t colour) {
    if (image.rgbAt(x, y) == colour) return;
    image.put(x, y, colour);
    changedColumns[static_cast<std::size_t>(x)] = 1;
  });
}

}  // namespace host
