/*
 * Clears the program's memory, then runs kwizzoMain, so no run starts with an earlier one's
 * values.
 */
#include "host/run_game.h"

#include "shell/program_flow.h"

namespace host {

pc::RunResult runGame(pc::Machine& machine, pc::MachineHost& machineHost, pc::TraceObserver* observer) {
  kwizzo::clearProgramMemory();
  return pc::runProgram(machine, machineHost, observer, kwizzo::kwizzoMain);
}

}  // namespace host
