#include "host/run_game.h"

#include "shell/program_flow.h"

namespace host {

pc::RunResult runGame(pc::Machine& machine, pc::Platform& platform, pc::TraceObserver* observer) {
  kwizzo::clearProgramMemory();
  return pc::runProgram(machine, platform, observer, kwizzo::kwizzoMain);
}

}  // namespace host
