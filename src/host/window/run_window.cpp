#include "host/window/run_window.h"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <iostream>

#include "host/audio/background_audio.h"
#include "host/exit_status.h"
#include "host/log.h"
#include "host/quote.h"
#include "host/reader/speaking_display.h"
#include "host/reader/speech_service.h"
#include "host/realtime/run_interactive.h"
#include "host/render/message_band.h"
#include "host/render/monitor_colours.h"
#include "host/window/stray_errors.h"
#include "host/window/window_host.h"
#include "host/window/window_taken_away.h"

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
  sendStrayErrorsToLog();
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

namespace {

std::string checkMonitor(const std::string& value) {
  if (monitorNamed(value)) return {};
  return "--monitor takes green, amber or white, not " + quote(value);
}

// A player who started the game from the desktop's menu sees no standard
// error: the window says it.
std::string heldMessage(const std::string& why) {
  const std::string leave = "Press a key or close the window to leave.";
  return why.empty() ? "kwizzo: the game has ended. " + leave : "kwizzo: " + why + ". " + leave;
}

constexpr std::array kWindowOptions = {
    HostOption{"monitor", "COLOUR", "the monochrome monitor: green (default), amber or\nwhite", &checkMonitor},
    HostOption{"speak", nullptr, "speak the screen's text through speech-dispatcher\n(for players with a screen reader; Ctrl+F11 says the\nscreen again, Ctrl+F12 the countdown)"},
};

// The window's part in a run: the sound device opens once the first picture
// is shown, so that a slow audio system does not hold up the window.
class WindowRun : public InteractiveHost {
 public:
  WindowRun(const MonitorColours& monitor, bool speak) : window_(monitor) {
    if (!speak) return;
    std::string why;
    if (speech_.open(why)) {
      logLine("speaking the screen's text through speech-dispatcher");
      speaking_.emplace(window_, [this](const std::string& text, bool interrupt) { speech_.say(text, interrupt); });
    } else {
      logLine("cannot speak: " + why);
    }
  }
  ~WindowRun() override {
    if (!windowTakenAway()) SDL_Quit();  // which would close the window, gone with its server's connection
  }
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  bool open(std::string& error) {
    if (!window_.open(error)) return false;
    window_.afterFirstPicture([this] { audio_.open(); });
    return true;
  }
  DisplayAndInput& display() override {
    if (speaking_) return *speaking_;
    return window_;
  }
  bool holdsFatalScreen() const override { return true; }
  void holdFatalScreen(pc::Machine& machine, const std::string& why) override {
    audio_.close();
    window_.hold(window_.withMessage(machine, heldMessage(why)));
  }
  SpeakerSink* sound() override { return &audio_; }
  void close() override {
    audio_.close();
    window_.close();
  }

 private:
  WindowHost window_;
  BackgroundAudio audio_;
  SpeechService speech_;
  std::optional<SpeakingDisplay> speaking_;
};

}  // namespace

const HostEntry kWindowHost = {"window", kWindowOptions, &windowUsable, &runWindowHost, false, nullptr,
                                &showWindowStartError};

void showWindowStartError(const HostSettings& settings, const std::string& message) {
  const Monitor monitor = monitorNamed(settings.get("monitor").value_or("green")).value_or(Monitor::Green);
  WindowHost window(monitorColours(monitor));
  if (std::string error; !window.open(error)) return;  // standard error and the log have said it
  Image picture = Image::blank(720, 350);
  drawMessageBand(picture, heldMessage(message), monitorColours(monitor));
  window.hold(picture);
  window.close();
  if (!windowTakenAway()) SDL_Quit();
}

int runWindowHost(const HostSettings& settings, const pc::MachineConfig& config) {
  WindowHost::prepareSdl();
  sendStrayErrorsToLog();
  const Monitor monitor = monitorNamed(settings.get("monitor").value_or("green")).value_or(Monitor::Green);
  WindowRun run(monitorColours(monitor), settings.get("speak").has_value());
  if (std::string error; !run.open(error)) {
    std::cerr << "kwizzo: cannot open a window: " << error << "\n";
    logLine("cannot open a window: " + error);
    return kUsageError;
  }
  return runInteractive(config, run);
}

}  // namespace host
