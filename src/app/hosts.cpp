#include "app/hosts.h"

#include <array>

#include "host/script/run_script.h"
#ifdef KWIZZO_WITH_TERMINAL
#include "host/terminal/run_terminal.h"
#endif
#ifdef KWIZZO_WITH_WINDOW
#include "host/window/run_window.h"
#endif

namespace host {

namespace {

bool never() { return false; }

constexpr std::array kHosts = {
#ifdef KWIZZO_WITH_WINDOW
    HostEntry{HostKind::Window, "window", &windowUsable, &runWindowHost},
#endif
#ifdef KWIZZO_WITH_TERMINAL
    HostEntry{HostKind::Terminal, "terminal", &terminalUsable, &runTerminalHost},
#endif
    HostEntry{HostKind::Script, "script", &never, &runScriptHost},
};

}  // namespace

std::span<const HostEntry> builtHosts() { return kHosts; }

const HostEntry* chooseHost(const Options& options, std::string& error) {
  for (const HostEntry& entry : kHosts) {
    if (options.host == HostKind::Default ? entry.usableByDefault() : entry.kind == options.host) return &entry;
  }
  if (options.host != HostKind::Default) {
    error = std::string("this build has no ") + hostName(options.host) + " host";
  } else {
    error = "no display or terminal to play in; to run headless: kwizzo --keys FILE --trace -";
  }
  return nullptr;
}

}  // namespace host
