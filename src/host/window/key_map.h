#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace host {

// The state of the modifier keys and locks when a key goes down.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool capsLock = false;
  bool numLock = false;
  bool system = false;  // the desktop's own key (the Windows or Command key) is held
  bool operator==(const KeyModifiers&) const = default;
};

KeyModifiers modifiersOf(SDL_Keymod modifiers);

// What a key pressed in the window means.
struct WindowKey {
  enum class Kind : std::uint8_t {
    None,              // nothing: a key the 83-key keyboard did not have, or a combination without a word
    Word,              // the BIOS key word `word`
    KeypadDigit,       // Alt held and a digit of the keypad: part of a character typed by its code
    CtrlBreak,         // Ctrl+Pause, or Ctrl+Scroll Lock as on the PC's own keyboard
    SwapDisks,         // F12
    ToggleFullScreen,  // F11 or Alt+Enter
  };
  Kind kind = Kind::None;
  std::uint16_t word = 0;  // a key word, or the keypad digit
  bool operator==(const WindowKey&) const = default;
};

// A key by its place on the keyboard (the SDL scan code, whatever the layout
// prints on it) as the PC's keyboard and BIOS gave it. The BIOS looks at Alt,
// then Ctrl, then Shift; Caps Lock turns Shift round for the letters and Num
// Lock for the keypad. The separate cursor keys of newer keyboards give the
// keypad's cursor words whatever Num Lock and Shift say, as the newer PCs' BIOS
// gave them to a program that read the old keyboard service.
WindowKey mapKey(SDL_Scancode scancode, const KeyModifiers& modifiers);

// A character typed by its code on the keypad with Alt held: the BIOS adds up
// the digits and puts the character (scan code 0) in the buffer when Alt is let
// go; a code of 0 gives nothing, and the code is taken modulo 256.
class AltKeypadEntry {
 public:
  void digit(int value) {
    code_ = (code_ * 10 + value) % 256;
    typing_ = true;
  }
  // Alt went up: the word to buffer, if a code was typed.
  std::optional<std::uint16_t> altReleased();
  void cancel() { code_ = 0, typing_ = false; }

 private:
  int code_ = 0;
  bool typing_ = false;
};

}  // namespace host
