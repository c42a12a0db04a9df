#include "host/window/window_size.h"

#include <algorithm>

namespace host {

WindowSize openingWindowSize(int usableWidth_px, int usableHeight_px) {
  // The largest 4:3 rectangle the desktop holds below the title bar.
  const int fitWidth = std::min(usableWidth_px, (usableHeight_px - kDecorationHeight_px) * 4 / 3);
  // The desktop's share: room left round the window, as a desktop program leaves it.
  const int shareWidth = std::min(usableWidth_px * kDesktopSharePercent / 100,
                                  usableHeight_px * kDesktopSharePercent / 100 * 4 / 3);
  const int width = std::min(fitWidth, std::max(shareWidth, kNaturalWidth_px));
  // A multiple of 4 across, so that 3/4 of it down is whole.
  const int whole = std::max(kWindowUnitWidth_px, width / 4 * 4);
  return {whole, whole * 3 / 4};
}

}  // namespace host
