#include "pc/xt_keyboard.h"

#include <array>
#include <string_view>

namespace pc {

namespace {

struct KeyWords {
  std::uint16_t normal, shift, ctrl, alt;  // 0: no word
};

// Scan codes 0x00 to 0x53 of the 83-key keyboard.
constexpr std::array<KeyWords, 0x54> kKeyWords = {{
    {0, 0, 0, 0},                           // 00
    {0x011B, 0x011B, 0x011B, 0},            // 01 Esc
    {0x0231, 0x0221, 0, 0x7800},            // 02 1 !
    {0x0332, 0x0340, 0x0300, 0x7900},       // 03 2 @
    {0x0433, 0x0423, 0, 0x7A00},            // 04 3 #
    {0x0534, 0x0524, 0, 0x7B00},            // 05 4 $
    {0x0635, 0x0625, 0, 0x7C00},            // 06 5 %
    {0x0736, 0x075E, 0x071E, 0x7D00},       // 07 6 ^
    {0x0837, 0x0826, 0, 0x7E00},            // 08 7 &
    {0x0938, 0x092A, 0, 0x7F00},            // 09 8 *
    {0x0A39, 0x0A28, 0, 0x8000},            // 0A 9 (
    {0x0B30, 0x0B29, 0, 0x8100},            // 0B 0 )
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},       // 0C - _
    {0x0D3D, 0x0D2B, 0, 0x8300},            // 0D = +
    {0x0E08, 0x0E08, 0x0E7F, 0},            // 0E Backspace
    {0x0F09, 0x0F00, 0, 0},                 // 0F Tab
    {0x1071, 0x1051, 0x1011, 0x1000},       // 10 q
    {0x1177, 0x1157, 0x1117, 0x1100},       // 11 w
    {0x1265, 0x1245, 0x1205, 0x1200},       // 12 e
    {0x1372, 0x1352, 0x1312, 0x1300},       // 13 r
    {0x1474, 0x1454, 0x1414, 0x1400},       // 14 t
    {0x1579, 0x1559, 0x1519, 0x1500},       // 15 y
    {0x1675, 0x1655, 0x1615, 0x1600},       // 16 u
    {0x1769, 0x1749, 0x1709, 0x1700},       // 17 i
    {0x186F, 0x184F, 0x180F, 0x1800},       // 18 o
    {0x1970, 0x1950, 0x1910, 0x1900},       // 19 p
    {0x1A5B, 0x1A7B, 0x1A1B, 0},            // 1A [ {
    {0x1B5D, 0x1B7D, 0x1B1D, 0},            // 1B ] }
    {0x1C0D, 0x1C0D, 0x1C0A, 0},            // 1C Enter
    {0, 0, 0, 0},                           // 1D Ctrl
    {0x1E61, 0x1E41, 0x1E01, 0x1E00},       // 1E a
    {0x1F73, 0x1F53, 0x1F13, 0x1F00},       // 1F s
    {0x2064, 0x2044, 0x2004, 0x2000},       // 20 d
    {0x2166, 0x2146, 0x2106, 0x2100},       // 21 f
    {0x2267, 0x2247, 0x2207, 0x2200},       // 22 g
    {0x2368, 0x2348, 0x2308, 0x2300},       // 23 h
    {0x246A, 0x244A, 0x240A, 0x2400},       // 24 j
    {0x256B, 0x254B, 0x250B, 0x2500},       // 25 k
    {0x266C, 0x264C, 0x260C, 0x2600},       // 26 l
    {0x273B, 0x273A, 0, 0},                 // 27 ; :
    {0x2827, 0x2822, 0, 0},                 // 28 ' "
    {0x2960, 0x297E, 0, 0},                 // 29 ` ~
    {0, 0, 0, 0},                           // 2A left Shift
    {0x2B5C, 0x2B7C, 0x2B1C, 0},            // 2B \ |
    {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},       // 2C z
    {0x2D78, 0x2D58, 0x2D18, 0x2D00},       // 2D x
    {0x2E63, 0x2E43, 0x2E03, 0x2E00},       // 2E c
    {0x2F76, 0x2F56, 0x2F16, 0x2F00},       // 2F v
    {0x3062, 0x3042, 0x3002, 0x3000},       // 30 b
    {0x316E, 0x314E, 0x310E, 0x3100},       // 31 n
    {0x326D, 0x324D, 0x320D, 0x3200},       // 32 m
    {0x332C, 0x333C, 0, 0},                 // 33 , <
    {0x342E, 0x343E, 0, 0},                 // 34 . >
    {0x352F, 0x353F, 0, 0},                 // 35 / ?
    {0, 0, 0, 0},                           // 36 right Shift
    {0x372A, 0, 0x7200, 0},                 // 37 PrtSc * (Shift prints the screen)
    {0, 0, 0, 0},                           // 38 Alt
    {0x3920, 0x3920, 0x3920, 0x3920},       // 39 Space
    {0, 0, 0, 0},                           // 3A Caps Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},       // 3B F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},       // 3C F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},       // 3D F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},       // 3E F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},       // 3F F5
    {0x4000, 0x5900, 0x6300, 0x6D00},       // 40 F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},       // 41 F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},       // 42 F8
    {0x4300, 0x5C00, 0x6600, 0x7000},       // 43 F9
    {0x4400, 0x5D00, 0x6700, 0x7100},       // 44 F10
    {0, 0, 0, 0},                           // 45 Num Lock
    {0, 0, 0, 0},                           // 46 Scroll Lock (Ctrl: Break)
    {0x4700, 0x4737, 0x7700, 0},            // 47 Home 7
    {0x4800, 0x4838, 0, 0},                 // 48 Up 8
    {0x4900, 0x4939, 0x8400, 0},            // 49 PgUp 9
    {0x4A2D, 0x4A2D, 0, 0},                 // 4A keypad -
    {0x4B00, 0x4B34, 0x7300, 0},            // 4B Left 4
    {0, 0x4C35, 0, 0},                      // 4C keypad 5
    {0x4D00, 0x4D36, 0x7400, 0},            // 4D Right 6
    {0x4E2B, 0x4E2B, 0, 0},                 // 4E keypad +
    {0x4F00, 0x4F31, 0x7500, 0},            // 4F End 1
    {0x5000, 0x5032, 0, 0},                 // 50 Down 2
    {0x5100, 0x5133, 0x7600, 0},            // 51 PgDn 3
    {0x5200, 0x5230, 0, 0},                 // 52 Ins 0
    {0x5300, 0x532E, 0, 0},                 // 53 Del .
}};

// Printable ASCII 0x21..0x7E: the scan code that types it, and whether Shift is held.
constexpr std::string_view kUnshifted = "1234567890-=qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./";
constexpr std::string_view kShifted = "!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"~|ZXCVBNM<>?";
constexpr std::array<std::uint8_t, 47> kScanOf = {
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B,
    0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29,
    0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35};

static_assert(kUnshifted.size() == kScanOf.size() && kShifted.size() == kScanOf.size());


constexpr bool isLetter(std::uint8_t scan) {
  return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) || (scan >= 0x2C && scan <= 0x32);
}

constexpr bool isLockKey(KeyPlace place) {
  return place == place::kCapsLock || place == place::kNumLock || place == place::kScrollLock;
}

constexpr bool isShiftKey(KeyPlace place) {
  return place == place::kLeftShift || place == place::kRightShift || place == place::kCtrl ||
         place == place::kRightCtrl || place == place::kAlt || place == place::kRightAlt;
}

// The keypad's keys whose meaning Num Lock and Shift choose: 7 8 9 4 5 6 1 2 3 0 and the point.
constexpr bool isKeypad(KeyPlace place) {
  return place.prefix == 0 && place.scan >= 0x47 && place.scan <= 0x53 && place.scan != 0x4A &&
         place.scan != 0x4E;
}

// The digit of a keypad key, for a character typed by its code with Alt held; -1 for other keys.
int keypadDigit(KeyPlace place) {
  constexpr std::array<int, 13> kDigits = {7, 8, 9, -1, 4, 5, 6, -1, 1, 2, 3, 0, -1};  // 47 to 53
  if (!isKeypad(place)) return -1;
  return kDigits[place.scan - 0x47];
}

// The newer keyboards' separate cursor keys (their E0 forms of the keypad's places).
constexpr bool isGreyCursorKey(KeyPlace place) {
  return place.prefix == place::kExtended && isKeypad(KeyPlace{place.scan}) && place.scan != 0x4C;
}

std::size_t heldIndex(KeyPlace place) {
  const std::size_t group = place.prefix == place::kExtended ? 1 : place.prefix == 0 ? 0 : 2;
  return group * 0x100 + place.scan;
}

}  // namespace

std::optional<std::uint16_t> xtKeyWord(std::uint8_t scanCode, KeyModifier modifier) {
  if (scanCode >= kKeyWords.size()) return std::nullopt;
  const KeyWords& words = kKeyWords[scanCode];
  std::uint16_t word = 0;
  switch (modifier) {
    case KeyModifier::None: word = words.normal; break;
    case KeyModifier::Shift: word = words.shift; break;
    case KeyModifier::Ctrl: word = words.ctrl; break;
    case KeyModifier::Alt: word = words.alt; break;
  }
  if (word == 0) return std::nullopt;
  return word;
}

std::optional<KeyStroke> strokeForCharacter(char character) {
  if (const auto at = kUnshifted.find(character); at != std::string_view::npos) {
    return KeyStroke{KeyPlace{kScanOf[at]}, false};
  }
  if (const auto at = kShifted.find(character); at != std::string_view::npos) {
    return KeyStroke{KeyPlace{kScanOf[at]}, true};
  }
  return std::nullopt;
}

bool XtKeyboard::held(KeyPlace place) const { return held_.test(heldIndex(place)); }

void XtKeyboard::setHeld(KeyPlace place, bool down) { held_.set(heldIndex(place), down); }

std::optional<std::uint16_t> XtKeyboard::press(KeyPlace place) {
  const bool repeat = held(place);
  setHeld(place, true);
  return word(place, repeat);
}

std::optional<std::uint16_t> XtKeyboard::word(KeyPlace place, bool repeat) {
  if (isShiftKey(place)) return std::nullopt;
  const bool alt = altHeld();
  const bool ctrl = ctrlHeld();
  const bool shift = shiftHeld();
  const bool breakKey = place == place::kCtrlPause ||
                        ((place == place::kScrollLock || place == place::kPause) && ctrl);
  if (breakKey && !alt) {
    if (repeat) return std::nullopt;
    return kCtrlBreakWord;
  }
  if (place == place::kPause) return std::nullopt;
  if (isLockKey(place)) {
    // With Ctrl held the lock keys are keys of the Ctrl state: Num Lock the
    // PC's pause, Scroll Lock Ctrl-Break, Caps Lock nothing.
    if (ctrl || repeat) return std::nullopt;
    if (place == place::kCapsLock) locks_.caps = !locks_.caps;
    if (place == place::kNumLock) locks_.num = !locks_.num;
    if (place == place::kScrollLock) locks_.scroll = !locks_.scroll;
    return std::nullopt;
  }
  if (alt) {
    if (const int digit = keypadDigit(place); digit >= 0) {
      altCode_ = (altCode_ * 10 + digit) % 256;
      return std::nullopt;
    }
    altCode_ = 0;  // any other key spoils the code typed so far
    if (place.prefix != 0) return std::nullopt;
    return xtKeyWord(place.scan, KeyModifier::Alt);
  }
  if (ctrl) {
    if (place == place::kPrintScreen) return xtKeyWord(scan::kPrintScreen, KeyModifier::Ctrl);
    if (place == place::kKeypadEnter) return xtKeyWord(scan::kEnter, KeyModifier::Ctrl);
    if (place.prefix != 0 && !isGreyCursorKey(place)) return std::nullopt;
    return xtKeyWord(place.scan, KeyModifier::Ctrl);
  }
  const bool insert = place == place::kInsert || (place == place::kKeypad0 && shift == locks_.num);
  if (insert) {
    if (repeat) return std::nullopt;
    return xtKeyWord(scan::kInsert, KeyModifier::None);
  }
  if (place.prefix != 0) {
    // Print Screen prints the screen, which puts no key in the buffer.
    const bool standsForAKey = isGreyCursorKey(place) || place == place::kKeypadEnter || place == place::kKeypadSlash;
    if (!standsForAKey) return std::nullopt;
    return xtKeyWord(place.scan, KeyModifier::None);
  }
  if (isKeypad(place)) return xtKeyWord(place.scan, shift != locks_.num ? KeyModifier::Shift : KeyModifier::None);
  // The newer keyboards' keypad * is not Print Screen: Shift leaves it alone.
  if (place == place::kKeypadStar) return xtKeyWord(place.scan, KeyModifier::None);
  const bool shifted = isLetter(place.scan) && locks_.caps ? !shift : shift;
  return xtKeyWord(place.scan, shifted ? KeyModifier::Shift : KeyModifier::None);
}

std::optional<std::uint16_t> XtKeyboard::release(KeyPlace place) {
  if (!held(place)) return std::nullopt;  // its press went elsewhere
  setHeld(place, false);
  if ((place == place::kAlt || place == place::kRightAlt) && !altHeld()) {
    const int code = altCode_;
    altCode_ = 0;
    if (code != 0) return static_cast<std::uint16_t>(code);
  }
  return std::nullopt;
}

std::vector<std::uint16_t> XtKeyboard::type(const KeyStroke& stroke) {
  std::vector<std::uint16_t> words;
  const auto add = [&](std::optional<std::uint16_t> word) {
    if (word) words.push_back(*word);
  };
  std::vector<KeyPlace> pressed;
  const auto hold = [&](bool wanted, bool isHeld, KeyPlace modifier) {
    if (!wanted || isHeld) return;
    add(press(modifier));
    pressed.push_back(modifier);
  };
  hold(stroke.shift, shiftHeld(), place::kLeftShift);
  hold(stroke.ctrl, ctrlHeld(), place::kCtrl);
  hold(stroke.alt, altHeld(), place::kAlt);
  add(press(stroke.place));
  add(release(stroke.place));
  for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) add(release(*it));
  return words;
}

void XtKeyboard::followLocks(KeyPlace place, const KeyLocks& real) {
  if (!isLockKey(place)) locks_ = real;
}

void XtKeyboard::releaseAll() {
  held_.reset();
  altCode_ = 0;
}

}  // namespace pc
