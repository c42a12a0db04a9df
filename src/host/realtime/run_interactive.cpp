/*
 * Carries one program run from a new machine to an exit status, calling the host's hooks in a set
 * order. The fatal text and the reason are worked out before the host closes; whether it holds its
 * screen decides if they are reported before or after that.
 */
#include "host/realtime/run_interactive.h"

#include <iostream>

#include "host/end_report.h"
#include "host/exit_message.h"
#include "host/log.h"
#include "host/log_observer.h"
#include "host/realtime/realtime_core.h"
#include "host/run_game.h"
#include "pc/dos_services.h"

namespace host {

void InteractiveHost::showFatalText(const std::string& text) { std::cerr << text; }

void InteractiveHost::reportEnd(const pc::RunResult& /*result*/, const std::string& why) {
  if (why.empty()) return;
  std::cerr << "kwizzo: " << why << '\n';
  logLine(why);
}

int runInteractive(const pc::MachineConfig& config, InteractiveHost& host) {
  pc::Machine machine(config);
  RealtimeCore core(host.display(), host.sound());
  host.starting(machine, core);
  LogObserver log;
  const pc::RunResult result = runGame(machine, core, &log);
  // Drawn while the display is still open, because both branches below close it.
  core.presentNow(machine);
  const std::string fatal = fatalErrorText(machine, result);
  const std::string why = explainEnd(machine, result).value_or("");
  // The player who chose Abort at DOS's prompt has nothing more to read.
  if (!fatal.empty() && result.status != pc::kCriticalErrorAbortStatus && host.holdsFatalScreen()) {
    host.showFatalText(fatal);
    host.reportEnd(result, why);
    host.holdFatalScreen(machine, why);
    host.close();
  } else {
    // Closed first here, so the text comes after the display has given up the screen.
    host.close();
    if (!fatal.empty()) host.showFatalText(fatal);
    host.reportEnd(result, why);
  }
  return result.programEnded ? result.status : 0;
}

}  // namespace host
