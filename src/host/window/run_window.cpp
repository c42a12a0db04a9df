#include "host/window/run_window.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

#include "host/audio/speaker_audio.h"
#include "host/exit_message.h"
#include "host/log.h"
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

// How SDL is to run the window (before its video starts); what the player sets
// in the environment (SDL_FRAMEBUFFER_ACCELERATION=1, say) comes first.
void prepareSdl() {
  // SIGINT and SIGTERM end the program as they do any other, not as a close button.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The game may wait at a screen for hours: the desktop's screen saver may come.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's own pixels (on X, in memory shared with the server) rather
  // than a graphics card's texture: a picture of a few hundred pixels a side
  // needs no card, and without one the window opens in milliseconds and takes
  // little memory. A video driver without such pixels keeps SDL's texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace

bool windowUsable() {
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) return false;
  prepareSdl();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_Window* probe = SDL_CreateWindow("Kwizzo", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  const bool usable = probe != nullptr;
  if (probe != nullptr) SDL_DestroyWindow(probe);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return usable;
}

int runWindowHost(const Options& options, const pc::MachineConfig& config) {
  prepareSdl();
  std::string error;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::cerr << "kwizzo: cannot open a window: " << SDL_GetError() << "\n";
    return kUsageError;
  }
  WindowHost window(monitorColours(options.monitor));
  if (!window.open(error)) {
    std::cerr << "kwizzo: cannot open a window: " << error << "\n";
    logLine("cannot open a window: " + error);
    return kUsageError;
  }
  SpeakerAudio audio;
  const bool sound = audio.open(error);
  if (!sound) logLine("no audio device (" + error + "): the game runs silent");
  pc::Machine machine(config);
  RealtimeCore core(window, sound ? &audio : nullptr);
  const pc::RunResult result = runGame(machine, core);
  core.presentNow(machine);
  audio.close();
  window.close();
  // A fatal error's message stays readable after the window is gone.
  if (const std::string fatal = fatalErrorText(machine, result); !fatal.empty()) std::cerr << fatal;
  SDL_Quit();
  return result.programEnded ? result.status : 0;
}

}  // namespace host
