#pragma once

namespace host {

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
