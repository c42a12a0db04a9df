#include "host/window/window_size.h"

#include <algorithm>

namespace host {

WindowSize openingWindowSize(int usableWidth_px, int usableHeight_px) {
  // The largest 4:3 rectangle the desktop holds below the title bar.
  const int fitWidth = std::min(usableWidth_px, (usableHeight_px - kDecorationHeight_px) * 4 / 3);
  if (fitWidth >= kCrispWidth_px) {
    const int times = fitWidth / kCrispWidth_px;
    return {times * kCrispWidth_px, times * kCrispWidth_px * 3 / 4};
  }
  // Smaller than one: as large as it fits, whole multiple or not.
  const int width = std::max(kWindowUnitWidth_px, fitWidth / 4 * 4);
  return {width, width * 3 / 4};
}

}  // namespace host
