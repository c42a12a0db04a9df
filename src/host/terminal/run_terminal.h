#pragma once

#include "host/host_entry.h"
#include "pc/machine.h"

namespace host {

// The terminal host's row of the table of hosts.
extern const HostEntry kTerminalHost;

// Whether standard input and output are a terminal to play in.
bool terminalUsable();
// Plays the game in the terminal; kwizzo's exit status.
int runTerminalHost(const HostSettings& settings, const pc::MachineConfig& config);

}  // namespace host
