#pragma once

#include <cstdint>
#include <vector>

#include "host/render/image.h"

namespace host {

// The picture the page's canvas holds, as the RGBA bytes an ImageData takes.
// The web host hands the page a new one only when the screen changed (its
// ScreenWatch says when), so a screen that stands still costs the browser nothing.
class WebFrame {
 public:
  // Takes the rendered screen.
  void update(const Image& image);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::uint8_t* rgba() const { return rgba_.data(); }

 private:
  std::vector<std::uint8_t> rgba_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace host
