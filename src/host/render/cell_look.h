#pragma once

#include <array>
#include <cstdint>

namespace host {

// The colour adapter's 16 colours as 0xRRGGBB.
extern const std::array<std::uint32_t, 16> kColourPalette;

// The colours 0-3 of the 320x200 mode for a colour select register value.
std::array<std::uint32_t, 4> graphicsPalette(std::uint8_t colourSelect);

// The monochrome monitor's two levels of light: normal and intensified.
struct MonitorColours {
  std::uint32_t normal = 0xAAAAAA;
  std::uint32_t bright = 0xFFFFFF;
};

// How one text cell looks: its ink and paper, whether it is underlined, and
// whether it blinks (then its character shows only in the blink's visible phase).
struct CellLook {
  std::uint32_t ink = 0;
  std::uint32_t paper = 0;
  bool underline = false;
  bool blinks = false;
  bool blank = false;  // the attribute shows nothing of the character
  bool operator==(const CellLook&) const = default;
};

// The monochrome adapter's reading of an attribute byte: 0x07 normal, 0x0F
// bright, 0x70 reverse, 0x01 underline, 0x80 blink; (attr & 0x77) == 0 blank.
CellLook monoLook(std::uint8_t attribute, const MonitorColours& monitor = {});

// The colour adapter's: ink from the low four bits, paper from bits 4-6, bit 7 blink.
CellLook colourTextLook(std::uint8_t attribute);

}  // namespace host
