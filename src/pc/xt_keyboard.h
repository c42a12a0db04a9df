#pragma once

#include <cstdint>
#include <optional>

namespace pc {

enum class KeyModifier : std::uint8_t { None, Shift, Ctrl, Alt };

// The BIOS key word an 83-key keyboard gives for a key (by its scan code) with
// the shift state the BIOS looks at first: Alt, then Ctrl, then Shift.
// Nothing when the BIOS gives that combination no word.
std::optional<std::uint16_t> xtKeyWord(std::uint8_t scanCode, KeyModifier modifier);

// The one shift state the BIOS goes by when several keys are held: Alt, then Ctrl, then Shift.
constexpr KeyModifier biosModifier(bool alt, bool ctrl, bool shift) {
  if (alt) return KeyModifier::Alt;
  if (ctrl) return KeyModifier::Ctrl;
  return shift ? KeyModifier::Shift : KeyModifier::None;
}

// The key, and whether Shift is held, that types a printable ASCII character
// on a US keyboard.
struct KeyStroke {
  std::uint8_t scanCode = 0;
  bool shift = false;
};
std::optional<KeyStroke> strokeForCharacter(char character);

inline constexpr std::uint16_t kCtrlBreakWord = 0x0000;

namespace scan {
inline constexpr std::uint8_t kEsc = 0x01;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kPrintScreen = 0x37;
inline constexpr std::uint8_t kSpace = 0x39;
inline constexpr std::uint8_t kF1 = 0x3B;  // F1 to F10 follow on
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPageUp = 0x49;
inline constexpr std::uint8_t kKeypadMinus = 0x4A;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kKeypad5 = 0x4C;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kKeypadPlus = 0x4E;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPageDown = 0x51;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
}  // namespace scan

}  // namespace pc
