#include "host/render/sharp_scaler.h"

#include <algorithm>

namespace host {

namespace {

// a and b mixed, b weighing `weight` of 256; each of the four bytes on its own.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  if (weight == 0 || a == b) return a;
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t evenBytes = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  const std::uint32_t oddBytes = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
  return evenBytes | oddBytes;
}

}  // namespace

std::vector<SharpScaler::Tap> SharpScaler::taps(int outputLength, int screenLength, int factor) {
  std::vector<Tap> out(static_cast<std::size_t>(std::max(outputLength, 0)));
  if (screenLength <= 0 || outputLength <= 0) return out;
  const std::int64_t enlarged = static_cast<std::int64_t>(screenLength) * factor;
  if (screenLength <= outputLength && enlarged >= outputLength) {
    // Output pixel i covers [i, i + 1) * enlarged / outputLength of the
    // enlarged picture: [i * enlarged, (i + 1) * enlarged) counted in
    // 1/outputLength of its pixels, where a screen pixel is factor * outputLength
    // long. That is no longer than a screen pixel, so it meets two at most,
    // each weighing the part of it that it covers.
    const std::int64_t screenPixel = static_cast<std::int64_t>(factor) * outputLength;
    for (int i = 0; i < outputLength; ++i) {
      const std::int64_t begin = i * enlarged;
      const std::int64_t end = begin + enlarged;
      Tap& tap = out[static_cast<std::size_t>(i)];
      tap.first = static_cast<int>(begin / screenPixel);
      tap.second = static_cast<int>((end - 1) / screenPixel);
      const std::int64_t intoSecond = end - static_cast<std::int64_t>(tap.second) * screenPixel;
      tap.weight = tap.first == tap.second ? 0 : static_cast<std::uint32_t>((intoSecond * 256 + enlarged / 2) / enlarged);
    }
    return out;
  }
  // Smaller than the screen: the enlarged picture smoothed linearly.
  for (int i = 0; i < outputLength; ++i) {
    // The middle of output pixel i in the enlarged picture, in 1/256 of its pixels.
    const std::int64_t at = (2 * i + 1) * enlarged * 256 / (2 * static_cast<std::int64_t>(outputLength)) - 128;
    std::int64_t first = at < 0 ? 0 : at / 256;
    std::int64_t weight = at < 0 ? 0 : at % 256;
    if (first >= enlarged - 1) {
      first = enlarged - 1;
      weight = 0;
    }
    Tap& tap = out[static_cast<std::size_t>(i)];
    tap.first = static_cast<int>(first / factor);
    tap.second = static_cast<int>((first + 1 < enlarged ? first + 1 : first) / factor);
    tap.weight = tap.first == tap.second ? 0 : static_cast<std::uint32_t>(weight);
  }
  return out;
}

void SharpScaler::prepare(const Viewport& viewport, int screenWidth_px, int screenHeight_px) {
  if (viewport == viewport_ && screenWidth_px == screenWidth_px_ && screenHeight_px == screenHeight_px_ &&
      !columns_.empty()) {
    return;
  }
  viewport_ = viewport;
  screenWidth_px_ = screenWidth_px;
  screenHeight_px_ = screenHeight_px;
  columns_ = taps(viewport.width_px, screenWidth_px, viewport.factorX);
  rows_ = taps(viewport.height_px, screenHeight_px, viewport.factorY);
}

void SharpScaler::scale(const std::uint32_t* screen, std::uint8_t* window, int pitch, const PixelRect& area) const {
  const int x0 = std::max(area.x_px, viewport_.x_px);
  const int y0 = std::max(area.y_px, viewport_.y_px);
  const int x1 = std::min(area.x_px + area.width_px, viewport_.x_px + static_cast<int>(columns_.size()));
  const int y1 = std::min(area.y_px + area.height_px, viewport_.y_px + static_cast<int>(rows_.size()));
  for (int y = y0; y < y1; ++y) {
    const Tap& row = rows_[static_cast<std::size_t>(y - viewport_.y_px)];
    const std::uint32_t* upper = screen + static_cast<std::ptrdiff_t>(row.first) * screenWidth_px_;
    const std::uint32_t* lower = screen + static_cast<std::ptrdiff_t>(row.second) * screenWidth_px_;
    auto* out = reinterpret_cast<std::uint32_t*>(window + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = x0; x < x1; ++x) {
      const Tap& column = columns_[static_cast<std::size_t>(x - viewport_.x_px)];
      const std::uint32_t top = mix(upper[column.first], upper[column.second], column.weight);
      out[x] = row.weight == 0 ? top : mix(top, mix(lower[column.first], lower[column.second], column.weight), row.weight);
    }
  }
}

PixelRect SharpScaler::reach(const PixelRect& screenArea) const {
  if (columns_.empty() || rows_.empty() || screenArea.width_px <= 0 || screenArea.height_px <= 0) return {};
  // Output pixels whose taps fall in [from, to]; the taps only grow along a row.
  const auto span = [](const std::vector<Tap>& line, int from, int to) {
    const auto begin = std::partition_point(line.begin(), line.end(), [&](const Tap& t) { return t.second < from; });
    const auto end = std::partition_point(begin, line.end(), [&](const Tap& t) { return t.first <= to; });
    return std::pair<int, int>(static_cast<int>(begin - line.begin()), static_cast<int>(end - line.begin()));
  };
  const auto [left, right] = span(columns_, screenArea.x_px, screenArea.x_px + screenArea.width_px - 1);
  const auto [top, bottom] = span(rows_, screenArea.y_px, screenArea.y_px + screenArea.height_px - 1);
  return {viewport_.x_px + left, viewport_.y_px + top, right - left, bottom - top};
}

}  // namespace host
