#include "host/web/web_frame.h"

namespace host {

bool WebFrame::update(const Image& image) {
  const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  next_.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    next_[4 * i] = image.rgb[3 * i];
    next_[4 * i + 1] = image.rgb[3 * i + 1];
    next_[4 * i + 2] = image.rgb[3 * i + 2];
    next_[4 * i + 3] = 0xFF;
  }
  const bool changed = !valid_ || image.width != width_ || image.height != height_ || next_ != rgba_;
  if (changed) {
    rgba_.swap(next_);
    width_ = image.width;
    height_ = image.height;
    valid_ = true;
  }
  return changed;
}

}  // namespace host
