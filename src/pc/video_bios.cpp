#include "pc/video_bios.h"

#include <algorithm>

#include "pc/character_rom.h"

namespace pc {

namespace {

constexpr std::uint16_t kBlankCell = 0x0720;  // a blank in light grey on black

// The graphics modes keep a pixel row in 80 bytes, even rows from offset
// 0x0000 and odd rows from 0x2000; a character row is 8 pixel rows.
constexpr int kPixelRowBytes = 80;
constexpr int kPixelRows = 200;
std::size_t pixelRowOffset(int y) { return static_cast<std::size_t>((y & 1) * 0x2000 + (y >> 1) * kPixelRowBytes); }

// Teletype output in graphics draws the character's pixels from the 8x8
// character generator: in the colour DOS's console passes (attribute 7, of
// which the four-colour modes take colour 3, the two-colour mode colour 1),
// on colour 0 for the rest of the cell.
void drawGraphicsCharacter(Adapter& a, std::uint8_t mode, CursorPosition at, std::uint8_t character) {
  const auto& glyph = kColourCharacters[character];
  const bool twoColour = mode == 6;
  for (int line = 0; line < 8; ++line) {
    const std::size_t row = pixelRowOffset(at.row * 8 + line);
    const std::uint8_t bits = glyph[static_cast<std::size_t>(line)];
    if (twoColour) {
      a.write(row + at.column, bits);
      continue;
    }
    // Four pixels a byte, two bits each, in colour 3 where the glyph has ink.
    std::uint16_t word = 0;
    for (int pixel = 0; pixel < 8; ++pixel) {
      if ((bits & (0x80 >> pixel)) != 0) word = static_cast<std::uint16_t>(word | (3 << (14 - 2 * pixel)));
    }
    a.write(row + 2u * at.column, static_cast<std::uint8_t>(word >> 8));
    a.write(row + 2u * at.column + 1, static_cast<std::uint8_t>(word & 0xFF));
  }
}

// A graphics screen moves up by one character row; the new bottom row is colour 0.
void scrollGraphicsUp(Adapter& a) {
  for (int y = 0; y < kPixelRows; ++y) {
    const std::size_t to = pixelRowOffset(y);
    for (int b = 0; b < kPixelRowBytes; ++b) {
      const std::size_t i = static_cast<std::size_t>(b);
      a.write(to + i, y + 8 < kPixelRows ? a.read(pixelRowOffset(y + 8) + i) : 0);
    }
  }
}

}  // namespace

VideoBios::VideoBios(Adapter& mono, Adapter& colour, std::uint16_t& equipmentWord)
    : mono_(mono), colour_(colour), equipment_(equipmentWord), graphicsText_(colour) {
  // Power-on: the BIOS sets up both adapters, then the one the equipment word names.
  if (mono_.present()) {
    mono_.setMode(7);
    mono_.fill(kBlankCell);
  }
  if (colour_.present()) {
    colour_.setMode(2);
    colour_.fill(kBlankCell);
  }
  setMode((equipment_ & equipment::kVideoMask) == equipment::kMono ? 7 : 2);
}

void VideoBios::setMode(std::uint8_t mode) {
  monoSelected_ = (equipment_ & equipment::kVideoMask) == equipment::kMono;
  if (monoSelected_) {
    mode = 7;
  } else if (mode > 6) {
    mode = 2;
  }
  mode_ = mode;
  activePage_ = 0;
  cursors_.fill({});
  const ModeInfo info = modeInfo(mode);

  Adapter& a = adapter();
  AdapterRegisters r = a.registers();
  r.mode = mode;
  r.displayStart = 0;
  r.cursorStartLine = monoSelected_ ? 11 : 6;
  r.cursorEndLine = monoSelected_ ? 12 : 7;
  r.cursorHidden = info.graphics;
  if (!monoSelected_) r.colourSelect = mode == 6 ? 0x3F : 0x30;
  a.setRegisters(r);
  a.fill(info.graphics ? 0 : kBlankCell);
  graphicsText_.reset(info.graphics ? info.columns : 0);
  updateHardwareCursor();
}

void VideoBios::setCursorShape(std::uint8_t startRegister, std::uint8_t endRegister) {
  Adapter& a = adapter();
  AdapterRegisters r = a.registers();
  r.cursorStartLine = startRegister & 0x1F;
  r.cursorEndLine = endRegister & 0x1F;
  r.cursorHidden = (startRegister & 0x60) == 0x20 || modeInfo(mode_).graphics;
  a.setRegisters(r);
}

void VideoBios::setCursor(std::uint8_t row, std::uint8_t column, std::uint8_t page) {
  cursors_[page & 7] = {row, column};
  if ((page & 7) == activePage_) updateHardwareCursor();
}

void VideoBios::setActivePage(std::uint8_t page) {
  const ModeInfo info = modeInfo(mode_);
  if (info.graphics) return;
  activePage_ = page & 7;
  adapter().setDisplayStart(static_cast<std::uint16_t>(activePage_ * info.pageBytes));
  updateHardwareCursor();
}

std::size_t VideoBios::cellOffset(std::uint8_t page, CursorPosition at) const {
  const ModeInfo info = modeInfo(mode_);
  return static_cast<std::size_t>((page & 7) * info.pageBytes) +
         static_cast<std::size_t>(at.row * info.columns + at.column) * 2;
}

void VideoBios::updateHardwareCursor() {
  const ModeInfo info = modeInfo(mode_);
  const CursorPosition at = cursors_[activePage_];
  adapter().setCursorCell(static_cast<std::uint16_t>(at.row * info.columns + at.column));
}

void VideoBios::scrollUp(std::uint8_t lines, std::uint8_t top, std::uint8_t left,
                             std::uint8_t bottom, std::uint8_t right, std::uint8_t attribute) {
  const ModeInfo info = modeInfo(mode_);
  if (info.graphics) return;
  const int lastRow = std::min<int>(bottom, info.rows - 1);
  const int lastColumn = std::min<int>(right, info.columns - 1);
  if (top > lastRow || left > lastColumn) return;
  const int height = lastRow - top + 1;
  const int shift = (lines == 0 || lines >= height) ? height : lines;
  Adapter& a = adapter();
  const std::uint16_t blank = static_cast<std::uint16_t>((attribute << 8) | ' ');
  for (int row = top; row <= lastRow; ++row) {
    for (int column = left; column <= lastColumn; ++column) {
      const auto here = cellOffset(activePage_, {static_cast<std::uint8_t>(row),
                                                 static_cast<std::uint8_t>(column)});
      const int from = row + shift;
      if (from <= lastRow) {
        const auto there = cellOffset(activePage_, {static_cast<std::uint8_t>(from),
                                                    static_cast<std::uint8_t>(column)});
        a.writeWord(here, a.readWord(there));
      } else {
        a.writeWord(here, blank);
      }
    }
  }
}

void VideoBios::writeCell(std::uint8_t character, std::uint8_t attribute, std::uint8_t page) {
  if (modeInfo(mode_).graphics) return;
  const auto at = cellOffset(page, cursors_[page & 7]);
  Adapter& a = adapter();
  a.write(at, character);
  a.write(at + 1, attribute);
}

// Teletype output on the active page, as DOS uses it for standard output:
// the character lands at the cursor, keeping the cell's attribute (in text),
// or drawn in pixels (in graphics).
void VideoBios::teletype(std::uint8_t character) {
  const ModeInfo info = modeInfo(mode_);
  CursorPosition at = cursors_[activePage_];
  Adapter& a = adapter();
  auto newLine = [&] {
    if (at.row + 1 < info.rows) {
      ++at.row;
      return;
    }
    if (info.graphics) {
      scrollGraphicsUp(a);
      graphicsText_.scrollUp();
      return;
    }
    const std::uint8_t attribute = a.read(cellOffset(activePage_, at) + 1);
    scrollUp(1, 0, 0, static_cast<std::uint8_t>(info.rows - 1),
                 static_cast<std::uint8_t>(info.columns - 1), attribute);
  };
  switch (character) {
    case 7:  // bell: the program never rings it
      break;
    case 8:
      if (at.column > 0) --at.column;
      break;
    case 10:
      newLine();
      break;
    case 13:
      at.column = 0;
      break;
    default:
      if (info.graphics) {
        drawGraphicsCharacter(a, mode_, at, character);
        graphicsText_.noteCharacter(at.row, at.column, character);
      } else {
        a.write(cellOffset(activePage_, at), character);
      }
      if (++at.column >= info.columns) {
        at.column = 0;
        newLine();
      }
      break;
  }
  cursors_[activePage_] = at;
  updateHardwareCursor();
}

}  // namespace pc
