#include "host/script/run_script.h"

#include "host/script/script_host.h"
#include "shell/program_flow.h"

namespace host {

int runScript(const pc::MachineConfig& config, std::vector<KeyEvent> events, std::ostream* trace,
              WavWriter* wav, std::optional<std::filesystem::path> shots) {
  pc::Machine machine(config);
  ScriptHost script(std::move(events), trace, wav, std::move(shots));
  kwizzo::clearProgramMemory();
  const pc::RunResult result = pc::runProgram(machine, script, kwizzo::kwizzoMain);
  return script.finish(machine, result);
}

}  // namespace host
