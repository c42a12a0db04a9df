#pragma once

#include "pc/machine.h"

namespace host {

// Loads the program afresh and runs it on `machine`, on its host, watched
// by the observer when there is one. Every host starts the game through this.
pc::RunResult runGame(pc::Machine& machine, pc::MachineHost& machineHost, pc::TraceObserver* observer = nullptr);

}  // namespace host
