#pragma once

namespace host {

// A rectangle of pixels: [x, x + width) by [y, y + height).
struct PixelRect {
  int x_px = 0;
  int y_px = 0;
  int width_px = 0;
  int height_px = 0;
  bool operator==(const PixelRect&) const = default;
};

}  // namespace host
