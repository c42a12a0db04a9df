#include "host/terminal/run_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>

#include "host/audio/speaker_audio.h"
#include "host/end_report.h"
#include "host/log.h"
#include "host/log_observer.h"
#include "host/realtime/realtime_core.h"
#include "host/run_game.h"
#include "host/terminal/terminal_host.h"

namespace host {

bool terminalUsable() { return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0; }

int runTerminalHost(const Options&, const pc::MachineConfig& config) {
  TerminalIo terminal;
  std::string error;
  if (!terminal.open(error)) {
    std::cerr << "kwizzo: " << error << "\n";
    return kUsageError;
  }
  // Libraries may complain on standard error; that would spoil the screen.
  const int savedError = ::dup(STDERR_FILENO);
  if (const int devNull = ::open("/dev/null", O_WRONLY); devNull >= 0) {
    ::dup2(devNull, STDERR_FILENO);
    ::close(devNull);
  }
  SpeakerAudio audio;
  const bool sound = audio.open(error);
  if (!sound) logLine("no audio device (" + error + "): the game runs silent");
  pc::Machine machine(config);
  TerminalHost terminalHost(terminal);
  RealtimeCore core(terminalHost, sound ? &audio : nullptr);
  LogObserver log;
  const pc::RunResult result = runGame(machine, core, &log);
  core.presentNow(machine);
  const int status = terminalHost.finish(machine, result);
  audio.close();
  if (savedError >= 0) {
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
  }
  reportEnd(machine, result);
  return status;
}

}  // namespace host
