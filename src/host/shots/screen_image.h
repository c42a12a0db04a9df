#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/adapter.h"

namespace host {

// 8-bit RGB pictures of what an adapter shows, at its real pixel size:
// 720x350 for the monochrome adapter (9x14 cells), 640x200 for 80-column and
// 320x200 for 40-column colour text (8x8 cells), 320x200 for graphics.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3

  std::array<std::uint8_t, 3> pixel(int x, int y) const {
    const std::size_t at = 3 * static_cast<std::size_t>(y * width + x);
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

// The colour adapter's 16 colours as 0xRRGGBB.
extern const std::array<std::uint32_t, 16> kColourPalette;

// The colours 0-3 of the 320x200 mode for a colour select register value.
std::array<std::uint32_t, 4> graphicsPalette(std::uint8_t colourSelect);

// Blinking text is drawn in its visible phase.
Image renderScreen(const pc::Adapter& adapter);

bool writePng(const std::string& path, const Image& image);

}  // namespace host
