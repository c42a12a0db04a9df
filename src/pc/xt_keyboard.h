#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/key_place.h"

namespace pc {

enum class KeyModifier : std::uint8_t { None, Shift, Ctrl, Alt };

// The BIOS key word an 83-key keyboard gives for a key (by its scan code) with
// the shift state the BIOS looks at first: Alt, then Ctrl, then Shift.
// Nothing when the BIOS gives that combination no word.
std::optional<std::uint16_t> xtKeyWord(std::uint8_t scanCode, KeyModifier modifier);

// A key pressed and let go with Shift, Ctrl or Alt held: what a host that gets
// characters, or names of keys, rather than the keys themselves knows of them.
struct KeyStroke {
  KeyPlace place;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The key, and whether Shift is held, that types a printable ASCII character
// on a US keyboard.
std::optional<KeyStroke> strokeForCharacter(char character);

inline constexpr std::uint16_t kCtrlBreakWord = 0x0000;

// The lock states, as the keyboard's lights show them.
struct KeyLocks {
  bool caps = false;
  bool num = false;
  bool scroll = false;
  bool operator==(const KeyLocks&) const = default;
};

// The PC's keyboard and the BIOS's keyboard interrupt: keys go down and up by
// their place, and the words the BIOS puts in its buffer come out. It keeps
// the shift state (Shift, Ctrl, Alt: a flag is set while either of its keys is
// held) and the Caps, Num and Scroll Lock toggles, types a character by its code
// on the keypad with Alt held, and follows the typematic rules: a key pressed
// again without being let go is its repeat, which gives its word again, while
// the shift keys, the locks, Ins and Ctrl-Break act once per press.
//
// The BIOS goes by Alt, then Ctrl, then Shift. Caps Lock turns Shift round for
// the letters, Num Lock for the keypad (digits, or the cursor words). The
// newer keyboards' separate cursor keys, keypad Enter and / give the words of
// the keys they stand for as the old keyboard service gave them (the cursor
// words, whatever Shift and Num Lock say); their Alt combinations, and the
// keys the 83-key keyboard did not have (F11, F12, the system keys), give
// nothing. Ctrl with Scroll Lock or Pause is Ctrl-Break, the word 0000. Ctrl
// with Num Lock (the PC's pause) and Print Screen give nothing.
class XtKeyboard {
 public:
  // A key went down, or came again while held (its repeat): the word for the
  // buffer, if any.
  std::optional<std::uint16_t> press(KeyPlace place);
  // A key went up: the character typed on the keypad when the last Alt goes up.
  std::optional<std::uint16_t> release(KeyPlace place);

  // A key pressed and let go: its modifiers go down first (those not held) and
  // up after it. Every word that came out, in order.
  std::vector<std::uint16_t> type(const KeyStroke& stroke);

  // The real keyboard's locks, as a host reads them with a key event, are
  // taken over; not with a lock key's own event, whose state some systems give
  // before the toggle and some after (the next key sets it right).
  void followLocks(KeyPlace place, const KeyLocks& real);
  // Everything held is let go without effect (the keys went to another window).
  void releaseAll();

  KeyLocks locks() const { return locks_; }
  bool shiftHeld() const { return held(place::kLeftShift) || held(place::kRightShift); }
  bool ctrlHeld() const { return held(place::kCtrl) || held(place::kRightCtrl); }
  bool altHeld() const { return held(place::kAlt) || held(place::kRightAlt); }
  bool held(KeyPlace place) const;

 private:
  std::optional<std::uint16_t> word(KeyPlace place, bool repeat);
  void setHeld(KeyPlace place, bool down);

  std::bitset<0x300> held_;
  KeyLocks locks_;
  int altCode_ = 0;  // the code typed on the keypad so far with Alt held
};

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
