/*
 * Turns attribute bytes and the colour select register into colours and flags, without keeping any
 * state. The two text readings fill the same CellLook, so drawing code need not know the adapter.
 */
#include "host/render/cell_look.h"

namespace host {

const std::array<std::uint32_t, 16> kColourPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Bit 5 picks the set and bit 4 adds 8 to its colours: 0x30 gives entries 0, 11, 13 and 15.
std::array<std::uint32_t, 4> graphicsPalette(std::uint8_t colourSelect) {
  const std::size_t bright = (colourSelect & 0x10) != 0 ? 8 : 0;
  const std::size_t first = (colourSelect & 0x20) != 0 ? 3 : 2;  // cyan, magenta, white or green, red, brown
  return {kColourPalette[colourSelect & 0x0F], kColourPalette[first + bright], kColourPalette[first + 2 + bright],
          kColourPalette[first + 4 + bright]};
}

CellLook monoLook(std::uint8_t attribute, const MonitorColours& monitor) {
  CellLook look;
  const std::uint32_t light = (attribute & 0x08) != 0 ? monitor.bright : monitor.normal;
  look.blinks = (attribute & 0x80) != 0;
  // The mask leaves out the bright and blink bits, so 0x88 is blank as well, though its blink flag
  // is set.
  if ((attribute & 0x77) == 0) {
    look.blank = true;
  } else if ((attribute & 0x77) == 0x70) {
    look.ink = 0;
    look.paper = light;
  } else {
    look.ink = light;
    look.underline = (attribute & 0x07) == 0x01;
  }
  return look;
}

CellLook colourTextLook(std::uint8_t attribute) {
  CellLook look;
  look.ink = kColourPalette[attribute & 0x0F];
  look.paper = kColourPalette[(attribute >> 4) & 0x07];
  look.blinks = (attribute & 0x80) != 0;
  return look;
}

}  // namespace host
