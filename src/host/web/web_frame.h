#pragma once

#include <cstdint>
#include <vector>

#include "host/render/image.h"

namespace host {

// The picture the page's canvas holds, as the RGBA bytes an ImageData takes.
// The page is handed a new picture only when it differs from the last one, so a
// screen that stands still costs the browser nothing.
class WebFrame {
 public:
  // Takes the rendered screen; true when it differs from the one held.
  bool update(const Image& image);
  // The next update counts as a change even when the picture is the same
  // (the page lost its canvas, or was asked for everything again).
  void invalidate() { valid_ = false; }

  int width() const { return width_; }
  int height() const { return height_; }
  const std::uint8_t* rgba() const { return rgba_.data(); }

 private:
  std::vector<std::uint8_t> rgba_;
  std::vector<std::uint8_t> next_;
  int width_ = 0;
  int height_ = 0;
  bool valid_ = false;
};

}  // namespace host
