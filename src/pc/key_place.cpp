#include "pc/key_place.h"

#include <array>

namespace pc {

namespace {

// USB usages 0x04 (a) to 0x67 (keypad =), in order; {0, 0}: no place.
constexpr std::array<KeyPlace, 0x64> kFromA = {{
    // a to z
    {0x1E}, {0x30}, {0x2E}, {0x20}, {0x12}, {0x21}, {0x22}, {0x23}, {0x17}, {0x24}, {0x25}, {0x26}, {0x32},
    {0x31}, {0x18}, {0x19}, {0x10}, {0x13}, {0x1F}, {0x14}, {0x16}, {0x2F}, {0x11}, {0x2D}, {0x15}, {0x2C},
    // 1 to 9, 0
    {0x02}, {0x03}, {0x04}, {0x05}, {0x06}, {0x07}, {0x08}, {0x09}, {0x0A}, {0x0B},
    // Enter, Esc, Backspace, Tab, Space, - = [ ] \ (and the ISO keyboard's # in its place) ; ' ` , . /
    {0x1C}, {0x01}, {0x0E}, {0x0F}, {0x39}, {0x0C}, {0x0D}, {0x1A}, {0x1B}, {0x2B}, {0x2B}, {0x27}, {0x28},
    {0x29}, {0x33}, {0x34}, {0x35},
    // Caps Lock, F1 to F12
    {0x3A}, {0x3B}, {0x3C}, {0x3D}, {0x3E}, {0x3F}, {0x40}, {0x41}, {0x42}, {0x43}, {0x44}, {0x57}, {0x58},
    // Print Screen, Scroll Lock, Pause; Insert, Home, PgUp, Delete, End, PgDn, Right, Left, Down, Up
    place::kPrintScreen, {0x46}, place::kPause, place::kInsert, place::kHome, place::kPageUp, place::kDelete,
    place::kEnd, place::kPageDown, place::kRight, place::kLeft, place::kDown, place::kUp,
    // Num Lock, keypad / * - + Enter 1 2 3 4 5 6 7 8 9 0 .
    {0x45}, place::kKeypadSlash, {0x37}, {0x4A}, {0x4E}, place::kKeypadEnter, {0x4F}, {0x50}, {0x51}, {0x4B},
    {0x4C}, {0x4D}, {0x47}, {0x48}, {0x49}, {0x52}, {0x53},
    // the ISO keyboard's key between Shift and Z, the menu key, (power), keypad = (where the PC's = is)
    place::kBetweenShiftAndZ, place::kMenu, {0, 0}, {0x0D},
}};

// USB usages 0xE0 to 0xE7: left Ctrl, Shift, Alt, system key; right Ctrl, Shift, Alt, system key.
constexpr std::array<KeyPlace, 8> kModifiers = {{
    place::kCtrl, place::kLeftShift, place::kAlt, place::kLeftSystem,
    place::kRightCtrl, place::kRightShift, place::kRightAlt, place::kRightSystem,
}};

constexpr std::uint16_t kKeypadComma = 0x85;  // Brazilian and Japanese keypads: where the PC's , is

}  // namespace

std::optional<KeyPlace> placeOfUsbUsage(std::uint16_t usage) {
  if (usage >= 0x04 && usage < 0x04 + kFromA.size()) {
    const KeyPlace found = kFromA[usage - 0x04];
    if (found.scan == 0) return std::nullopt;
    return found;
  }
  if (usage >= 0xE0 && usage <= 0xE7) return kModifiers[usage - 0xE0];
  if (usage == kKeypadComma) return KeyPlace{0x33};
  return std::nullopt;
}

}  // namespace pc
