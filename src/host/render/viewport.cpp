#include "host/render/viewport.h"

#include <algorithm>

namespace host {

Viewport fitViewport(int windowWidth_px, int windowHeight_px, int screenWidth_px, int screenHeight_px) {
  Viewport v;
  const int width_px = std::max(windowWidth_px, 0);
  const int height_px = std::max(windowHeight_px, 0);
  // 4:3 by whole pixels: as wide as the window where it is the taller shape, else as high.
  if (static_cast<long long>(width_px) * 3 <= static_cast<long long>(height_px) * 4) {
    v.width_px = width_px;
    v.height_px = width_px * 3 / 4;
  } else {
    v.height_px = height_px;
    v.width_px = height_px * 4 / 3;
  }
  v.x_px = (width_px - v.width_px) / 2;
  v.y_px = (height_px - v.height_px) / 2;
  if (screenWidth_px > 0) v.factorX = std::max(1, (v.width_px + screenWidth_px - 1) / screenWidth_px);
  if (screenHeight_px > 0) v.factorY = std::max(1, (v.height_px + screenHeight_px - 1) / screenHeight_px);
  return v;
}

}  // namespace host
