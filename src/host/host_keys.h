#pragma once

#include <cstdint>

#include "pc/xt_keyboard.h"

namespace host {

// The hosts' own keys, one table for every host, so that a key does the same
// in the window, the page and the terminal. They sit on the keys the PC's
// keyboard did not have (F11, F12) or on a combination it gives no word for,
// so the game never needs them:
//
//   F11        the whole view: full screen in the window and the page, the
//              screen drawn again in the terminal
//   Alt+Enter  full screen too, where the host has one (the window)
//   F12        the disks in A: and B: change places
//   Ctrl+F11   the screen reader says the whole screen again
//   Ctrl+F12   the screen reader says the countdown
//
// F11 and F12 with anything else held do nothing (the page keeps Shift+F11
// for taking the focus out to its controls, and Alt+F11 for its large text).
enum class HostKey : std::uint8_t { None, FullScreen, SwapDisks, ReadScreen, ReadTimer };

// The host key of a key pressed with the Shift, Ctrl and Alt of `stroke` held.
HostKey hostKeyOf(const pc::KeyStroke& stroke);

}  // namespace host
