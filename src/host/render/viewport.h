#pragma once

namespace host {

// Where a screen goes in a window of some size: the largest 4:3 rectangle
// that fits, in the middle (black bars fill the rest), and the whole-number
// enlargement of the screen's pixels (each axis on its own) that is reduced to
// that rectangle: the smallest at or above it. Never below 1: a window smaller
// than the screen shrinks it.
struct Viewport {
  int x_px = 0;
  int y_px = 0;
  int width_px = 0;
  int height_px = 0;
  int factorX = 1;
  int factorY = 1;
  bool operator==(const Viewport&) const = default;
};

Viewport fitViewport(int windowWidth_px, int windowHeight_px, int screenWidth_px, int screenHeight_px);

}  // namespace host
