#pragma once

#include "host/host_entry.h"
#include "pc/machine.h"

namespace host {

// The window host's row of the table of hosts.
extern const HostEntry kWindowHost;

// Whether there is a desktop to open a window on: DISPLAY or WAYLAND_DISPLAY
// is set and SDL opens a window there.
bool windowUsable();
// Opens a window that says why the game cannot start (the disks are in use
// by another copy), until a key or the close button.
void showWindowStartError(const HostSettings& settings, const std::string& message);
// Plays the game in a window; kwizzo's exit status.
int runWindowHost(const HostSettings& settings, const pc::MachineConfig& config);

}  // namespace host
