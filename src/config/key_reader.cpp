#include "config/key_reader.h"

#include <array>

#include "pc/dos_services.h"
#include "text/text_console.h"

namespace kwizzo {

namespace {

constexpr std::array<std::uint8_t, 0x85> makeExtendedCodes() {
  std::array<std::uint8_t, 0x85> codes{};
  for (int i = 0; i < 10; ++i) {
    codes[0x3B + i] = static_cast<std::uint8_t>(0x80 + i);  // F1 .. F10
    codes[0x54 + i] = static_cast<std::uint8_t>(0x90 + i);  // Shift-F1 .. F10
    codes[0x5E + i] = static_cast<std::uint8_t>(0xA0 + i);  // Ctrl-F1 .. F10
    codes[0x68 + i] = static_cast<std::uint8_t>(0xE0 + i);  // Alt-F1 .. F10
  }
  codes[0x47] = 0x8A;  // Home
  codes[0x4B] = 0x8B;  // Arrow left
  codes[0x4F] = 0x8C;  // End
  codes[0x48] = 0x8D;  // Arrow up
  codes[0x50] = 0x8E;  // Arrow down
  codes[0x49] = 0x9A;  // PgUp
  codes[0x4D] = 0x9B;  // Arrow right
  codes[0x51] = 0x9C;  // PgDn
  codes[0x52] = 0x9D;  // Ins
  codes[0x53] = 0x9E;  // Del
  codes[0x0F] = 0x8F;  // Shift-Tab
  // Ctrl-PrtSc, Ctrl-Left, Ctrl-Right, Ctrl-End, Ctrl-PgDn, Ctrl-Home
  constexpr std::array<std::uint8_t, 6> kCtrlKeys = {0xAE, 0xAB, 0xBB, 0xAC, 0xBC, 0xAA};
  for (int i = 0; i < 6; ++i) codes[0x72 + i] = kCtrlKeys[i];
  // Alt-1 .. Alt-9, Alt-0
  for (int i = 0; i < 9; ++i) codes[0x78 + i] = static_cast<std::uint8_t>(0xB1 + i);
  codes[0x81] = 0xB0;
  codes[0x82] = 0xBD;  // Alt-"-"
  codes[0x83] = 0xBE;  // Alt-"="
  codes[0x84] = 0xBA;  // Ctrl-PgUp
  // Alt with the letters of the three rows, as the original table has them.
  constexpr std::array<std::uint8_t, 10> kTopRow = {0xD1, 0xD8, 0xC5, 0xD2, 0xD4,
                                                    0xD9, 0xD5, 0xC9, 0xCF, 0xD0};
  constexpr std::array<std::uint8_t, 9> kHomeRow = {0xC1, 0xD3, 0xC4, 0xD6, 0xD7,
                                                    0xD8, 0xDA, 0xDB, 0xDC};
  constexpr std::array<std::uint8_t, 7> kBottomRow = {0xDA, 0xD8, 0xC3, 0xD6, 0xC2, 0xCE, 0xCD};
  for (int i = 0; i < 10; ++i) codes[0x10 + i] = kTopRow[i];
  for (int i = 0; i < 9; ++i) codes[0x1E + i] = kHomeRow[i];
  for (int i = 0; i < 7; ++i) codes[0x2C + i] = kBottomRow[i];
  return codes;
}

constexpr auto kExtendedCodes = makeExtendedCodes();
constexpr std::uint8_t kCtrlBreakScan = 0x00;
constexpr std::uint8_t kCtrl2Scan = 0x03;

}  // namespace

std::uint8_t extendedKeyCode(std::uint8_t scanCode) {
  return scanCode < kExtendedCodes.size() ? kExtendedCodes[scanCode] : 0;
}

std::int16_t getKeyCode() {
  const std::uint16_t word = readKeyWord();
  const std::uint8_t character = static_cast<std::uint8_t>(word & 0xFF);
  if (character != 0) return character;
  const std::uint8_t scanCode = static_cast<std::uint8_t>(word >> 8);
  if (scanCode == kCtrlBreakScan) pc::dosCtrlBreak();
  if (scanCode == kCtrl2Scan) return 0;
  return static_cast<std::int8_t>(extendedKeyCode(scanCode));
}

}  // namespace kwizzo
