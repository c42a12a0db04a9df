#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// A key's place on the keyboard, as the keyboard names it when the key goes
// down: its scan code, and the prefix byte (E0, or E1 for Pause) that the
// newer keyboards send before the keys they added or put in new places. The 83
// keys of the PC's own keyboard have no prefix.
struct KeyPlace {
  std::uint8_t scan = 0;
  std::uint8_t prefix = 0;
  constexpr bool operator==(const KeyPlace&) const = default;
};

namespace place {
inline constexpr std::uint8_t kExtended = 0xE0;
constexpr KeyPlace grey(std::uint8_t scan) { return {scan, kExtended}; }

inline constexpr KeyPlace kEsc{0x01};
inline constexpr KeyPlace kBackspace{0x0E};
inline constexpr KeyPlace kTab{0x0F};
inline constexpr KeyPlace kEnter{0x1C};
inline constexpr KeyPlace kCtrl{0x1D};
inline constexpr KeyPlace kLeftShift{0x2A};
inline constexpr KeyPlace kRightShift{0x36};
inline constexpr KeyPlace kKeypadStar{0x37};  // PrtSc and * on the PC's keyboard
inline constexpr KeyPlace kAlt{0x38};
inline constexpr KeyPlace kSpace{0x39};
inline constexpr KeyPlace kCapsLock{0x3A};
inline constexpr KeyPlace kF1{0x3B};  // F1 to F10 follow on
inline constexpr KeyPlace kNumLock{0x45};
inline constexpr KeyPlace kScrollLock{0x46};
inline constexpr KeyPlace kKeypad7{0x47};  // Home
inline constexpr KeyPlace kKeypad8{0x48};  // Up
inline constexpr KeyPlace kKeypad9{0x49};  // PgUp
inline constexpr KeyPlace kKeypadMinus{0x4A};
inline constexpr KeyPlace kKeypad4{0x4B};  // Left
inline constexpr KeyPlace kKeypad5{0x4C};
inline constexpr KeyPlace kKeypad6{0x4D};  // Right
inline constexpr KeyPlace kKeypadPlus{0x4E};
inline constexpr KeyPlace kKeypad1{0x4F};  // End
inline constexpr KeyPlace kKeypad2{0x50};  // Down
inline constexpr KeyPlace kKeypad3{0x51};  // PgDn
inline constexpr KeyPlace kKeypad0{0x52};  // Ins
inline constexpr KeyPlace kKeypadPoint{0x53};  // Del
// The newer keyboards' keys.
inline constexpr KeyPlace kBetweenShiftAndZ{0x56};
inline constexpr KeyPlace kF11{0x57};
inline constexpr KeyPlace kF12{0x58};
inline constexpr KeyPlace kKeypadEnter = grey(0x1C);
inline constexpr KeyPlace kRightCtrl = grey(0x1D);
inline constexpr KeyPlace kKeypadSlash = grey(0x35);
inline constexpr KeyPlace kPrintScreen = grey(0x37);
inline constexpr KeyPlace kRightAlt = grey(0x38);
inline constexpr KeyPlace kCtrlPause = grey(0x46);  // what Pause sends while Ctrl is held
inline constexpr KeyPlace kHome = grey(0x47);
inline constexpr KeyPlace kUp = grey(0x48);
inline constexpr KeyPlace kPageUp = grey(0x49);
inline constexpr KeyPlace kLeft = grey(0x4B);
inline constexpr KeyPlace kRight = grey(0x4D);
inline constexpr KeyPlace kEnd = grey(0x4F);
inline constexpr KeyPlace kDown = grey(0x50);
inline constexpr KeyPlace kPageDown = grey(0x51);
inline constexpr KeyPlace kInsert = grey(0x52);
inline constexpr KeyPlace kDelete = grey(0x53);
inline constexpr KeyPlace kLeftSystem = grey(0x5B);
inline constexpr KeyPlace kRightSystem = grey(0x5C);
inline constexpr KeyPlace kMenu = grey(0x5D);
inline constexpr KeyPlace kPause{0x45, 0xE1};
}  // namespace place

// The place of a key by its USB HID usage (keyboard page), as SDL's scan codes
// and the browser's KeyboardEvent.code name keys. Nothing for a usage no
// keyboard of the PC's line had a place for.
std::optional<KeyPlace> placeOfUsbUsage(std::uint16_t usage);

}  // namespace pc
