/*
 * Places the frame in the terminal, and a 4:3 picture within the frame's cells, in whole-number
 * arithmetic.
 */
#include "host/terminal/terminal_layout.h"

#include <algorithm>

namespace host {

TerminalLayout layoutFor(int columns, int rows) {
  TerminalLayout layout;
  layout.statusLine = rows > TerminalFrame::kRows;
  const int height = TerminalFrame::kRows + (layout.statusLine ? 1 : 0);
  layout.origin.row = std::max(0, (rows - height) / 2);
  // Half the spare columns, rounded down to even: 87 columns leave 7, half is 3, the origin is 2.
  layout.origin.column = std::max(0, (columns - TerminalFrame::kColumns) / 2) / 2 * 2;
  return layout;
}

PictureGeometry pictureGeometry(int cellWidth_px, int cellHeight_px, int rows) {
  PictureGeometry g;
  g.rows = rows;
  g.cellWidth_px = std::max(1, cellWidth_px);
  g.cellHeight_px = std::max(1, cellHeight_px);
  const int areaWidth = g.areaWidth_px();
  const int areaHeight = g.areaHeight_px();
  // 4:3: as wide as the area allows, unless that would be taller than it.
  g.width_px = std::min(areaWidth, areaHeight * 4 / 3);
  // The 2 rounds to nearest: a width of 533 gives 400, not 399.
  g.height_px = std::min(areaHeight, (g.width_px * 3 + 2) / 4);
  g.x_px = (areaWidth - g.width_px) / 2;
  g.y_px = (areaHeight - g.height_px) / 2;
  return g;
}

}  // namespace host
