#pragma once

namespace host {

// What the libraries under the window say on standard error (the sound
// system's complaints about a missing card or XDG_RUNTIME_DIR, Xlib's about a
// window a tool closed) goes to the log, line by line, where it does not
// alarm a player who started the game from a terminal; kwizzo's own messages
// (std::cerr) still go to standard error. Once started it lasts until the
// program ends; starting it again does nothing.
void sendStrayErrorsToLog();

}  // namespace host
