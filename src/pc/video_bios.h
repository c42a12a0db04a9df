#pragma once

#include <array>
#include <cstdint>

#include "pc/adapter.h"
#include "pc/graphics_text.h"

namespace pc {

// Bits 4-5 of the BIOS equipment word at 0040:0010: the initial video mode.
namespace equipment {
inline constexpr std::uint16_t kVideoMask = 0x0030;
inline constexpr std::uint16_t kColour80 = 0x0020;
inline constexpr std::uint16_t kMono = 0x0030;
}  // namespace equipment

struct CursorPosition {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
};

// The video services of the BIOS (interrupt 10h) and the state the BIOS keeps
// for them in its data area: the mode, the active page, a cursor per page and
// the cursor shape. A mode set picks the adapter from the equipment word.
class VideoBios {
 public:
  VideoBios(Adapter& mono, Adapter& colour, std::uint16_t& equipmentWord);

  void setMode(std::uint8_t mode);                                   // AH=00h
  void setCursorShape(std::uint8_t startRegister, std::uint8_t endRegister);  // AH=01h
  void setCursor(std::uint8_t row, std::uint8_t column, std::uint8_t page);   // AH=02h
  void setActivePage(std::uint8_t page);                             // AH=05h
  // AH=06h: scrolls the window on the active page up by `lines` (0 blanks it),
  // filling with blanks of `attribute`; the window is held to the screen.
  void scrollUp(std::uint8_t lines, std::uint8_t top, std::uint8_t left, std::uint8_t bottom,
                std::uint8_t right, std::uint8_t attribute);
  void writeCell(std::uint8_t character, std::uint8_t attribute, std::uint8_t page);  // AH=09h, CX=1
  void teletype(std::uint8_t character);                             // AH=0Eh

  std::uint8_t mode() const { return mode_; }
  std::uint8_t activePage() const { return activePage_; }
  CursorPosition cursor(std::uint8_t page) const { return cursors_[page & 7]; }

  // The adapter the BIOS drives since its last mode set.
  Adapter& adapter() { return monoSelected_ ? mono_ : colour_; }
  const Adapter& adapter() const { return monoSelected_ ? mono_ : colour_; }

  // The text on the graphics screen, which its pixels alone do not tell
  // (empty in the text modes, whose text is the adapter's memory).
  GraphicsText& graphicsText() { return graphicsText_; }
  const GraphicsText& graphicsText() const { return graphicsText_; }

 private:
  std::size_t cellOffset(std::uint8_t page, CursorPosition at) const;
  void updateHardwareCursor();

  Adapter& mono_;
  Adapter& colour_;
  std::uint16_t& equipment_;
  bool monoSelected_ = false;
  std::uint8_t mode_ = 2;
  std::uint8_t activePage_ = 0;
  std::array<CursorPosition, 8> cursors_{};
  GraphicsText graphicsText_;
};

}  // namespace pc
