#include "host/terminal/run_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>

#include "host/audio/background_audio.h"
#include "host/end_report.h"
#include "host/log.h"
#include "host/log_observer.h"
#include "host/realtime/realtime_core.h"
#include "host/run_game.h"
#include "host/terminal/terminal_host.h"

namespace host {

bool terminalUsable() { return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0; }

int runTerminalHost(const Options& options, const pc::MachineConfig& config) {
  TerminalSettings settings;
  settings.pictures = parsePictureChoice(options.pictures).value_or(PictureChoice::Auto);
  settings.environment = TerminalEnvironment::fromProcess();
  std::string codeset;
  if (!localeIsUtf8(codeset)) {
    // Said where it stays readable after the game, and in the log.
    const std::string note = "the locale's character set is " + codeset +
                             ", not UTF-8: the screen is drawn in ASCII and the line-drawing characters";
    std::cerr << "kwizzo: " << note << "\n";
    logLine(note);
    settings.charset = Charset::Ascii;
  }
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
  BackgroundAudio audio;
  audio.open();
  pc::Machine machine(config);
  TerminalHost terminalHost(terminal, std::move(settings));
  RealtimeCore core(terminalHost, &audio);
  LogObserver log;
  const pc::RunResult result = runGame(machine, core, &log);
  core.presentNow(machine);
  const int status = terminalHost.finish(machine, result);
  if (savedError >= 0) {
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
  }
  reportEnd(machine, result);
  return status;
}

}  // namespace host
