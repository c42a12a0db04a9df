#pragma once

namespace host {

// Where a screen goes in a window of some size: the largest 4:3 rectangle
// that fits, in the middle (black bars fill the rest), and the whole-number
// enlargement of the screen's pixels (each axis on its own) that is smoothed
// to that rectangle. Never below 1: a window smaller than the screen shrinks it.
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

// The unit of the window's size: the 320x200 screen at 4:3.
inline constexpr int kWindowUnitWidth_px = 320;
inline constexpr int kWindowUnitHeight_px = 240;
// Kept free below the window for its title bar and the desktop's panels.
inline constexpr int kDecorationHeight_px = 48;

struct WindowSize {
  int width_px = 0;
  int height_px = 0;
  bool operator==(const WindowSize&) const = default;
};

// The size a new window opens at: the largest whole multiple of 320x240 that
// fits the desktop's usable area with room for the title bar; one unit at least.
WindowSize openingWindowSize(int usableWidth_px, int usableHeight_px);

}  // namespace host
