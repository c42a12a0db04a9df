#pragma once

#include "app/options.h"
#include "pc/machine.h"

namespace host {

// Whether there is a desktop to open a window on: DISPLAY or WAYLAND_DISPLAY
// is set and SDL opens a window there.
bool windowUsable();
// Plays the game in a window; kwizzo's exit status.
int runWindowHost(const Options& options, const pc::MachineConfig& config);

}  // namespace host
