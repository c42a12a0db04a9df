/*
 * A plain picture in one flat byte array, read and written pixel by pixel, with colours packed as
 * 0xRRGGBB.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace host {

// An 8-bit RGB picture, rows from the top, three bytes a pixel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3

  // Every byte starts at 0, so the picture is black.
  static Image blank(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    return image;
  }
  // The coordinates must lie inside the picture, as nothing here checks them. At a width of 320,
  // pixel (2, 1) starts at byte 3 * 322 = 966.
  std::array<std::uint8_t, 3> pixel(int x, int y) const {
    const std::size_t at = 3 * static_cast<std::size_t>(y * width + x);
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
  std::uint32_t rgbAt(int x, int y) const {
    const auto p = pixel(x, y);
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
  }
  void put(int x, int y, std::uint32_t colour) {
    const std::size_t at = 3 * static_cast<std::size_t>(y * width + x);
    rgb[at] = static_cast<std::uint8_t>(colour >> 16);
    rgb[at + 1] = static_cast<std::uint8_t>(colour >> 8);
    rgb[at + 2] = static_cast<std::uint8_t>(colour);
  }
  bool operator==(const Image&) const = default;
};

}  // namespace host
