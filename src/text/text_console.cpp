/*
 * Passes screen and keyboard requests to the one shared machine, cutting each int argument down to
 * the byte a BIOS register holds.
 */
#include "text/text_console.h"

#include "pc/machine.h"

namespace kwizzo {

namespace {
std::uint8_t byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Replaces only the video bits and keeps the rest of the equipment word. It must run before the
// mode set, since the BIOS chooses the adapter by these bits.
void selectDisplay(std::uint16_t videoBits) {
  std::uint16_t& equipment = pc::machine().equipmentWord();
  equipment = static_cast<std::uint16_t>((equipment & ~pc::equipment::kVideoMask) | videoBits);
}
}  // namespace

void setVideoMode(int mode) { pc::machine().video().setMode(byte(mode)); }

void useMonoDisplay() {
  selectDisplay(pc::equipment::kMono);
  setVideoMode(7);
}

void useColourDisplay() {
  selectDisplay(pc::equipment::kColour80);
  setVideoMode(2);
}

int setCursorShape(int kind, int top, int bottom) {
  // Bit 5 of the start line is what hides the cursor.
  const int start = (top & 15) | (kind == kCursorHidden ? 0x20 : 0);
  pc::machine().video().setCursorShape(byte(start), byte(bottom & 15));
  return 0;
}

void setCursor(int row, int column, int page) {
  pc::machine().video().setCursor(byte(row), byte(column), byte(page));
}

void setActivePage(int page) { pc::machine().video().setActivePage(byte(page & 7)); }

void clearScreen() { pc::machine().video().scrollUp(0, 0, 0, 24, 79, 0x0F); }

void putCell(int character, int attribute, int page) {
  pc::machine().video().writeCell(byte(character), byte(attribute), byte(page));
}

void putCellColours(int character, int foreground, int background, int page) {
  // Background 1 with foreground 14 gives 0x1E.
  const int attribute = ((background * 16) & 0xF0) + (foreground & 0x0F);
  putCell(character, attribute, page);
}

std::uint16_t keyWaiting() { return pc::machine().keyWaiting(); }

std::uint16_t readKeyWord() { return pc::machine().readKeyWord(); }

void discardWaitingKey() {
  // Looks first, so the read happens only when there is a key to take.
  if (keyWaiting() != 0) readKeyWord();
}

}  // namespace kwizzo
