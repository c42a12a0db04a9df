/*
 * Converts the changed rectangles of an RGB picture into one buffer of opaque RGBA bytes. Each
 * update() replaces the areas and bytes of the one before, so the frame must be used before the
 * next call.
 */
#include "host/web/web_frame.h"


namespace host {

bool WebFrame::update(const Image& picture, const std::vector<PixelRect>& changed, bool everything) {
  const bool whole = everything || !holds_ || width_ != picture.width || height_ != picture.height;
  if (whole) {
    areas_.assign(1, {0, 0, picture.width, picture.height});
  } else {
    areas_ = changed;
  }
  rgba_.clear();
  width_ = picture.width;
  height_ = picture.height;
  // Reached only when the canvas already holds a picture of this size, since a whole update has
  // one area.
  if (areas_.empty()) return false;
  for (const PixelRect& area : areas_) pack(picture, area);
  holds_ = true;
  return true;
}

void WebFrame::pack(const Image& image, const PixelRect& area) {
  const std::size_t start = rgba_.size();
  rgba_.resize(start + 4 * static_cast<std::size_t>(area.width_px) * static_cast<std::size_t>(area.height_px));
  // Taken after resize(), which may move the buffer.
  std::uint8_t* out = rgba_.data() + start;
  for (int y = area.y_px; y < area.y_px + area.height_px; ++y) {
    const std::uint8_t* in = image.rgb.data() + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                                     static_cast<std::size_t>(area.x_px));
    for (int x = 0; x < area.width_px; ++x, in += 3, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = 0xFF;
    }
  }
}

}  // namespace host
