#pragma once

#include "host/terminal/terminal_frame.h"

namespace host {

// Where the game goes in a terminal of `columns` x `rows`: its 80x25 frame in
// the middle (on an even column, for double-width lines), and the status
// line under it when there is a row for it.
struct TerminalLayout {
  FrameOrigin origin;
  bool statusLine = false;
  bool operator==(const TerminalLayout&) const = default;
};

TerminalLayout layoutFor(int columns, int rows);

// A picture of the 320x200 screen in pixels: the cells it covers from the
// frame's top left (all 80 columns, and `rows` rows), their size, and where
// in them the picture is, at 4:3 as the screen was, as large as fits.
struct PictureGeometry {
  int rows = 25;
  int cellWidth_px = 8;
  int cellHeight_px = 16;
  int x_px = 0;  // from the left of the cells
  int y_px = 0;
  int width_px = 0;
  int height_px = 0;
  int areaWidth_px() const { return TerminalFrame::kColumns * cellWidth_px; }
  int areaHeight_px() const { return rows * cellHeight_px; }
  bool operator==(const PictureGeometry&) const = default;
};

PictureGeometry pictureGeometry(int cellWidth_px, int cellHeight_px, int rows);

}  // namespace host
