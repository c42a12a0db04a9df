#pragma once

#include <cstdint>
#include <vector>

#include "host/render/image.h"
#include "host/render/screen_cells.h"
#include "host/render/screen_renderer.h"

namespace host {

// A text cell's size in pixels: 9x14 on the monochrome adapter (the ninth
// column repeating the eighth for the line characters), 8x8 on the colour one.
struct CellSize {
  int width_px = 0;
  int height_px = 0;
};
CellSize cellSize(bool mono);

// Everything a cell's pixels are drawn from. Two cells that draw alike have
// the same pixels; a cell whose drawing changed is drawn again.
struct CellDrawing {
  std::uint8_t code = ' ';
  CellLook look;
  bool showsCharacter = true;  // in this blink phase
  bool cursor = false;         // the cursor is drawn in it
  int cursorStartLine = 0;
  int cursorEndLine = 0;
  bool operator==(const CellDrawing&) const = default;
};
CellDrawing cellDrawing(const TextCell& cell, const TextCursor& cursor, const RenderOptions& options, int row,
                        int column);

// Draws every cell of the screen into `image`, which has the screen's size.
void drawTextScreen(const TextScreen& screen, const RenderOptions& options, Image& image);

// Draws one cell again over what `image` holds of it, and marks in
// `changedColumns` (an entry for each pixel column of the image) the columns
// where one of its pixels took another colour.
void redrawTextCell(const TextScreen& screen, const RenderOptions& options, int row, int column, Image& image,
                    std::vector<std::uint8_t>& changedColumns);

}  // namespace host
