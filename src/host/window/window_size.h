#pragma once

namespace host {

// The smallest window: the 320x200 screen at 4:3.
inline constexpr int kWindowUnitWidth_px = 320;
inline constexpr int kWindowUnitHeight_px = 240;
// The monochrome screen's 720 columns, each dot a whole number of window
// pixels across: the sizes at which its thin lines stay crisp.
inline constexpr int kCrispWidth_px = 720;
// Kept free below the window for its title bar and the desktop's panels.
inline constexpr int kDecorationHeight_px = 48;

struct WindowSize {
  int width_px = 0;
  int height_px = 0;
  bool operator==(const WindowSize&) const = default;
};

// The size a new window opens at, at 4:3 in the desktop's usable area with
// room for the title bar: the largest whole multiple of 720x540 that fits,
// where the monochrome screen is crisp; on a desktop too small for that, the
// largest size that fits; 320x240 at least.
WindowSize openingWindowSize(int usableWidth_px, int usableHeight_px);

}  // namespace host
