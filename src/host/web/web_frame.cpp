#include "host/web/web_frame.h"

namespace host {

void WebFrame::update(const Image& image) {
  const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  rgba_.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    rgba_[4 * i] = image.rgb[3 * i];
    rgba_[4 * i + 1] = image.rgb[3 * i + 1];
    rgba_[4 * i + 2] = image.rgb[3 * i + 2];
    rgba_[4 * i + 3] = 0xFF;
  }
  width_ = image.width;
  height_ = image.height;
}

}  // namespace host
