#include "app/hosts.h"

#include <array>

#include "host/script/run_script.h"
#ifdef KWIZZO_WITH_TERMINAL
#include "host/terminal/run_terminal.h"
#endif
#ifdef KWIZZO_WITH_WINDOW
#include "host/window/run_window.h"
#endif

namespace app {

namespace {

// One row a host: a new host adds its folder under src/host/ and its row here.
constexpr std::array kHosts = {
#ifdef KWIZZO_WITH_WINDOW
    &host::kWindowHost,
#endif
#ifdef KWIZZO_WITH_TERMINAL
    &host::kTerminalHost,
#endif
    &host::kScriptHost,
};

}  // namespace

HostTable builtHosts() { return kHosts; }

}  // namespace app
