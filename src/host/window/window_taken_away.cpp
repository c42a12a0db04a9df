#include "host/window/window_taken_away.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <string>

#include "host/log.h"

namespace host {

namespace {

// Xlib is SDL's, loaded with it: its functions are looked up, not linked.
template <typename Function>
Function* xlib(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_DEFAULT, name));
}

std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> takenAway{false};

void endAsClosed(const std::string& why) {
  if (takenAway.exchange(true)) return;
  logLine(why + ": the game ends as at the close button");
  // It wakes the event wait, which would otherwise go on looking at a dead connection.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

int onConnectionBroken(Display* /*display*/) {
  endAsClosed("the window's connection to the X server was broken (killed from outside, or the server ended)");
  return 0;
}

// Called after the handler above: returning, it lets the program go on with
// the connection dead, where Xlib's calls do nothing (an Xlib older than
// that ends the program with status 1 when the handler returns).
void onConnectionGone(Display* /*display*/, void* /*data*/) {}

int onError(Display* /*display*/, XErrorEvent* error) {
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (gone && error->resourceid == watchedWindow) {
    endAsClosed("the window was destroyed by another program");
  } else if (!takenAway) {
    logLine("the X server refused a request of the window: error " + std::to_string(error->error_code) +
            " on request " + std::to_string(error->request_code) + "." + std::to_string(error->minor_code));
  }
  return 0;
}

}  // namespace

bool windowTakenAway() { return takenAway; }

void catchXErrors() {
  const auto setErrorHandler = xlib<decltype(XSetErrorHandler)>("XSetErrorHandler");
  const auto setIOErrorHandler = xlib<decltype(XSetIOErrorHandler)>("XSetIOErrorHandler");
  if (setErrorHandler == nullptr || setIOErrorHandler == nullptr) return;
  setErrorHandler(&onError);
  setIOErrorHandler(&onConnectionBroken);
}

void endAsClosedWhenTakenAway(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  watchedWindow = info.info.x11.window;
  takenAway = false;
  const auto setIOErrorExitHandler = xlib<decltype(XSetIOErrorExitHandler)>("XSetIOErrorExitHandler");
  if (setIOErrorExitHandler != nullptr) setIOErrorExitHandler(info.info.x11.display, &onConnectionGone, nullptr);
}

}  // namespace host
