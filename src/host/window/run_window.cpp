#include "host/window/run_window.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

#include "host/audio/background_audio.h"
#include "host/end_report.h"
#include "host/exit_message.h"
#include "host/log.h"
#include "host/log_observer.h"
#include "host/realtime/realtime_core.h"
#include "host/render/monitor_colours.h"
#include "host/run_game.h"
#include "host/window/window_host.h"

namespace host {

namespace {

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool windowUsable() {
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) return false;
  WindowHost::prepareSdl();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_Window* probe = WindowHost::videoShows() ? SDL_CreateWindow("Kwizzo", 0, 0, 1, 1, SDL_WINDOW_HIDDEN) : nullptr;
  if (probe == nullptr) {
    SDL_Quit();  // all of SDL, its connection to the desktop's message bus too
    return false;
  }
  // The video stays started for the window the game opens next.
  SDL_DestroyWindow(probe);
  return true;
}

int runWindowHost(const Options& options, const pc::MachineConfig& config) {
  std::string error;
  WindowHost window(monitorColours(options.monitor));
  if (!window.open(error)) {
    std::cerr << "kwizzo: cannot open a window: " << error << "\n";
    logLine("cannot open a window: " + error);
    SDL_Quit();
    return kUsageError;
  }
  // Opening the sound can take longer than drawing the first picture.
  BackgroundAudio audio;
  window.afterFirstPicture([&] { audio.open(); });
  pc::Machine machine(config);
  RealtimeCore core(window, &audio);
  LogObserver log;
  const pc::RunResult result = runGame(machine, core, &log);
  core.presentNow(machine);
  audio.close();
  window.close();
  // A fatal error's message stays readable after the window is gone.
  if (const std::string fatal = fatalErrorText(machine, result); !fatal.empty()) std::cerr << fatal;
  reportEnd(machine, result);
  SDL_Quit();
  return result.programEnded ? result.status : 0;
}

}  // namespace host
