/*
 * Finds the rectangles that must be shown again when one picture replaces another. Each band of
 * rows is folded into one flag per pixel column, and the flagged columns are then joined into
 * rectangles as high as the band. The second step stands alone, so a caller that already knows its
 * changed columns can use it without comparing pictures.
 */
#include "host/render/changed_areas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace host {

namespace {

constexpr std::size_t kRunPixels = 32;

}  // namespace

std::vector<PixelRect> changedAreas(const Image& before, const Image& after, int bandHeight_px, int gap_px) {
  std::vector<PixelRect> areas;
  // Pictures of different sizes give an empty list, just as equal ones do, so the caller has to
  // compare sizes itself. A band height of 0 would keep the loop from advancing.
  if (before.width != after.width || before.height != after.height || bandHeight_px <= 0) return areas;
  const auto width = static_cast<std::size_t>(after.width);
  const std::size_t rowBytes = 3 * width;
  std::vector<std::uint8_t> changed(width);
  for (int top = 0; top < after.height; top += bandHeight_px) {
    const int bottom = std::min(after.height, top + bandHeight_px);
    bool any = false;
    std::fill(changed.begin(), changed.end(), std::uint8_t{0});
    for (int y = top; y < bottom; ++y) {
      const std::uint8_t* a = before.rgb.data() + static_cast<std::size_t>(y) * rowBytes;
      const std::uint8_t* b = after.rgb.data() + static_cast<std::size_t>(y) * rowBytes;
      if (std::memcmp(a, b, rowBytes) == 0) continue;
      any = true;
      // In runs of pixels: only those of a run that differs are looked at one by one.
      for (std::size_t first = 0; first < width; first += kRunPixels) {
        const std::size_t count = std::min(kRunPixels, width - first);
        if (std::memcmp(a + 3 * first, b + 3 * first, 3 * count) == 0) continue;
        for (std::size_t x = first; x < first + count; ++x) {
          if (a[3 * x] != b[3 * x] || a[3 * x + 1] != b[3 * x + 1] || a[3 * x + 2] != b[3 * x + 2]) changed[x] = 1;
        }
      }
    }
    if (any) addBandAreas(changed, top, bottom, gap_px, areas);
  }
  return areas;
}

void addBandAreas(const std::vector<std::uint8_t>& changedColumns, int top_px, int bottom_px, int gap_px,
                  std::vector<PixelRect>& areas) {
  const int width = static_cast<int>(changedColumns.size());
  int x = 0;
  while (x < width) {
    if (changedColumns[static_cast<std::size_t>(x)] == 0) {
      ++x;
      continue;
    }
    const int left = x;
    int right = x;  // the last changed column of the run
    // With a gap of 4, changed columns 3 and 7 make one area 5 wide, while 3 and 8 make two areas
    // 1 wide.
    for (++x; x < width && x - right <= gap_px; ++x) {
      if (changedColumns[static_cast<std::size_t>(x)] != 0) right = x;
    }
    areas.push_back({left, top_px, right - left + 1, bottom_px - top_px});
    x = right + 1;
  }
}

}  // namespace host
