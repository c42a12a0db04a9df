#pragma once

#include "app/options.h"
#include "pc/machine.h"

namespace host {

// Whether standard input and output are a terminal to play in.
bool terminalUsable();
// Plays the game in the terminal; kwizzo's exit status.
int runTerminalHost(const Options& options, const pc::MachineConfig& config);

}  // namespace host
