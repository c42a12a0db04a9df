#include "host/window/window_size.h"

#include <algorithm>

namespace host {

WindowSize openingWindowSize(int usableWidth_px, int usableHeight_px) {
  const int across = usableWidth_px / kWindowUnitWidth_px;
  const int down = (usableHeight_px - kDecorationHeight_px) / kWindowUnitHeight_px;
  const int units = std::max(1, std::min(across, down));
  return {units * kWindowUnitWidth_px, units * kWindowUnitHeight_px};
}

}  // namespace host
