#pragma once

#include <string>

#include "pc/machine.h"

namespace host {

// What the player must be told beside the screen when the screen does not
// say it, or says it where it cannot be seen; empty when nothing:
// - DOS's critical-error prompt waits for A, R or F (on the blue settings
//   menu DOS's light blue letters are hard to see: the game looks frozen);
// - the display the game draws on is not in this PC (settings on the game
//   disk that ask for the colour display, run with --adapters mono): the
//   screen stays blank, as it did on such a PC, and so does the settings
//   menu (R at the title), which draws on the same display and asks which
//   display to use only on a PC with both.
// The real-time core asks for it after each frame; each interactive host
// shows it in its own way (status line, title bar) and the log keeps it.
std::string playerNotice(const pc::Machine& machine);

}  // namespace host
