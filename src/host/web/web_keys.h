#pragma once

#include <cstdint>
#include <string_view>

namespace host {

// The modifier keys and lock state a browser reports with a key.
struct WebModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
};

// What a key pressed in the browser means: a BIOS key word of the PC's
// keyboard, one of the host's own keys, or nothing (a key the 83-key keyboard
// could not make, or a modifier alone).
struct WebKey {
  enum class Kind : std::uint8_t { None, Word, CtrlBreak, SwapDisks };
  Kind kind = Kind::None;
  std::uint16_t word = 0;
  bool operator==(const WebKey&) const = default;
};

// The key by its position on the keyboard (KeyboardEvent.code, so it does not
// depend on the layout), as the PC's scan code and the BIOS word it gives with
// the modifiers. The grey cursor keys are the keypad's, without its digits; the
// keypad digits follow Num Lock as the BIOS does (Shift inverts it).
// Ctrl with Pause or Scroll Lock is Ctrl-Break; F12 swaps the disks in A: and B:.
WebKey webKey(std::string_view code, const WebModifiers& modifiers);

}  // namespace host
