#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/xt_keyboard.h"

namespace host {

// A key as a keys file names it: one printable character ("a", "A", "!"), a
// name (Space, Enter, Esc, Tab, Backspace, F1-F10, Home, End, PgUp, PgDn, Ins,
// Del, Up, Down, Left, Right, PrtSc, Keypad0-Keypad9), either with a Shift-,
// Ctrl- or Alt- prefix, Break (Ctrl-Break), or a BIOS word written 0xSSCC.
// The key is typed on the keyboard, so that its word is the one its locks
// give; CapsLock, NumLock and ScrollLock toggle them and give no word.
struct KeyFromName {
  std::optional<std::uint16_t> word;
  bool lock = false;  // a lock key, toggled
  std::string error;  // why there is no word
};

KeyFromName parseKeyName(std::string_view text, pc::XtKeyboard& keyboard);

}  // namespace host
