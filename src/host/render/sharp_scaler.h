#pragma once

#include <cstdint>
#include <vector>

#include "host/render/pixel_rect.h"
#include "host/render/viewport.h"

namespace host {

// Sharp scaling in one pass: the screen enlarged by the viewport's whole
// factors (the smallest at or above the drawn rectangle) with nearest
// neighbour, then that reduced to the rectangle by area, each window pixel the
// mean of the enlarged pixels it covers. So at any size an edge between two
// screen pixels is blurred over one window pixel at most, and every window
// pixel weighs its own screen pixel at least as much as the neighbour it meets.
// (A rectangle smaller than the screen is smoothed linearly.) Pixels are four
// bytes of 8-bit channels in any order.
class SharpScaler {
 public:
  // For a screen of `screenWidth_px` by `screenHeight_px` drawn into `viewport`.
  void prepare(const Viewport& viewport, int screenWidth_px, int screenHeight_px);

  // Writes the window pixels of `area` (window coordinates, inside the drawn
  // rectangle) from the screen's pixels. `window` is the top-left of the
  // window's pixels, `pitch` bytes a row.
  void scale(const std::uint32_t* screen, std::uint8_t* window, int pitch, const PixelRect& area) const;

  // The window pixels that a rectangle of screen pixels reaches (its
  // neighbours' smoothing included).
  PixelRect reach(const PixelRect& screenArea) const;

  const Viewport& viewport() const { return viewport_; }

 private:
  // One output column or row: the two screen pixels it mixes and the weight
  // (of 256) of the second.
  struct Tap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
  };
  static std::vector<Tap> taps(int outputLength, int screenLength, int factor);

  Viewport viewport_;
  int screenWidth_px_ = 0;
  int screenHeight_px_ = 0;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
};

}  // namespace host
