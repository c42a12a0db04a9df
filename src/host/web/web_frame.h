#pragma once

#include <cstdint>
#include <vector>

#include "host/render/image.h"
#include "host/render/pixel_rect.h"

namespace host {

// What the page's canvas is sent of a new picture: the areas where it differs
// from the picture the canvas already holds (all of it the first time, after
// a change of size, or when everything is asked for), each as the RGBA bytes
// an ImageData of the area's size takes, one after the other. A screen that
// stands still is sent nothing; one where a few cells blink, those cells.
class WebFrame {
 public:
  // Changes closer than two character cells are sent as one area.
  static constexpr int kChangeGap_px = 18;

  // Takes the screen's picture and where it changed since the one taken
  // before (ScreenPicture's areas); false when nothing is to be sent.
  bool update(const Image& picture, const std::vector<PixelRect>& changed, bool everything);
  // The canvas was lost: the next picture is sent whole.
  void forget() { holds_ = false; }

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<PixelRect>& areas() const { return areas_; }
  // The RGBA bytes of every area, in the order of areas().
  const std::uint8_t* rgba() const { return rgba_.data(); }
  std::size_t rgbaBytes() const { return rgba_.size(); }

 private:
  void pack(const Image& image, const PixelRect& area);

  bool holds_ = false;  // the canvas holds the picture before, at width_ x height_
  std::vector<PixelRect> areas_;
  std::vector<std::uint8_t> rgba_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace host
