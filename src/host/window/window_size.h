#pragma once

namespace host {

// The smallest window: the 320x200 screen at 4:3.
inline constexpr int kWindowUnitWidth_px = 320;
inline constexpr int kWindowUnitHeight_px = 240;
// The monochrome screen's 720 columns at 4:3, one window pixel a dot across:
// a new window is no smaller than that where it fits.
inline constexpr int kNaturalWidth_px = 720;
// How much of the desktop's usable area, across and down, a new window takes.
inline constexpr int kDesktopSharePercent = 85;
// Kept free below the window for its title bar and the desktop's panels.
inline constexpr int kDecorationHeight_px = 48;

struct WindowSize {
  int width_px = 0;
  int height_px = 0;
  bool operator==(const WindowSize&) const = default;
};

// The size a new window opens at, at 4:3: the largest within 85% of the
// desktop's usable area across and down (1224x918 on 1920x1080), but not
// below 720x540; on a desktop too small for that, the largest that fits with
// room for the title bar (576x432 on 640x480); 320x240 at least. The sharp
// scaler keeps every edge within one window pixel at any of these sizes.
WindowSize openingWindowSize(int usableWidth_px, int usableHeight_px);

}  // namespace host
