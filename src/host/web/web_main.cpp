// kwizzo in a web page: the default PC (both adapters, the game disk in A:, the
// question disk in B:, a hard disk in C:) on disks kept in the browser's
// storage, shown on the page's canvas, with the speaker through WebAudio.
// The page (page.js) talks to it through the kwizzo_web_* functions below and
// the kwizzo_page_* functions of web_library.js.
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "host/disks.h"
#include "host/exit_status.h"
#include "host/log.h"
#include "host/realtime/realtime_core.h"
#include "host/reader/speaking_display.h"
#include "host/realtime/run_interactive.h"
#include "host/render/monitor_colours.h"
#include "host/web/web_host.h"
#include "host/web/web_speaker.h"
#include "pc/machine.h"

extern "C" {
// In web_library.js.
void kwizzo_page_sleep(int milliseconds);
void kwizzo_page_frame(int width, int height, const std::uint8_t* rgba, const int* areas, int areaCount);
void kwizzo_page_sound(double first, const std::int16_t* samples, int count);
void kwizzo_page_sound_origin(double wallMs);
void kwizzo_page_sound_pause(int paused);
void kwizzo_page_saved(const char* path, int saved);
void kwizzo_page_ended(int programEnded, int status, const char* message);
void kwizzo_page_notice(const char* text);
void kwizzo_page_drives(const char* text);
void kwizzo_page_making_disks(int making);
void kwizzo_page_reading(const char* text, int interrupt);
void kwizzo_page_screen_text(const char* text);
}

namespace {

// Where the page mounts the browser's storage, and where the bundled disks are packed.
constexpr const char* kDisksFolder = "/disks";

class JsPage : public host::WebPage {
 public:
  // The areas as x, y, width and height, four numbers each, beside their bytes.
  void showFrame(const host::WebFrame& frame) override {
    areas_.clear();
    for (const host::PixelRect& area : frame.areas()) {
      areas_.insert(areas_.end(), {area.x_px, area.y_px, area.width_px, area.height_px});
    }
    kwizzo_page_frame(frame.width(), frame.height(), frame.rgba(), areas_.data(), static_cast<int>(frame.areas().size()));
  }
  void sleep(int milliseconds) override { kwizzo_page_sleep(milliseconds); }
  void showNotice(const std::string& notice) override { kwizzo_page_notice(notice.c_str()); }
  void showDrives(const std::string& drives) override { kwizzo_page_drives(drives.c_str()); }

 private:
  std::vector<int> areas_;
};

// The speaker's samples to the page's AudioContext.
class JsSound : public host::WebSound {
 public:
  void play(std::int64_t first, const std::int16_t* samples, std::size_t count) override {
    kwizzo_page_sound(static_cast<double>(first), samples, static_cast<int>(count));
  }
  void origin(double wallMs) override { kwizzo_page_sound_origin(wallMs); }
  void pause(bool paused) override { kwizzo_page_sound_pause(paused ? 1 : 0); }
};

JsPage gPage;
JsSound gSound;
std::unique_ptr<host::WebHost> gHost;
bool gRestart = false;
bool gSoundHeard = false;  // the page plays sound (it has its AudioContext, and Mute is off)
host::WebSpeaker* gSpeaker = nullptr;  // the present run's

// The page's part in a run: every save goes to the browser's storage, the
// speaker to WebAudio, and the end of the run to the page.
class PageRun : public host::InteractiveHost {
 public:
  // The screen reader's lines go to the page's live region, the screen's text to its text copy.
  host::DisplayAndInput& display() override { return reader_; }
  host::SpeakerSink* sound() override { return &speaker_; }
  void starting(pc::Machine& machine, host::RealtimeCore&) override {
    machine.dos().setSaveListener([](const std::filesystem::path& path, bool saved) {
      if (!saved) host::logLine("cannot save " + path.string());
      kwizzo_page_saved(path.c_str(), saved ? 1 : 0);
    });
  }
  void close() override { speaker_.pause(true); }
  // The canvas keeps the last screen.
  void showFatalText(const std::string&) override {}
  // After a fatal error the page says which file could not be opened, and why.
  void reportEnd(const pc::RunResult& result, const std::string& why) override {
    if (!why.empty()) host::logLine(why);
    kwizzo_page_ended(result.programEnded ? 1 : 0, result.status, why.c_str());
  }

 private:
  host::WebSpeaker speaker_{gSound, gSoundHeard};
  struct Current {
    explicit Current(host::WebSpeaker* speaker) { gSpeaker = speaker; }
    ~Current() { gSpeaker = nullptr; }
  } current_{&speaker_};
  host::SpeakingDisplay reader_{
      *gHost, [](const std::string& text, bool interrupt) { kwizzo_page_reading(text.c_str(), interrupt ? 1 : 0); },
      [](const std::string& text) { kwizzo_page_screen_text(text.c_str()); }};
};

int runOnce() {
  host::DiskOptions options;
  options.dataDir = kDisksFolder;
  // The new disks are written to storage once they are all made (below), not
  // file by file: on a first visit that is most of the time to the first screen.
  kwizzo_page_making_disks(1);
  const host::DiskSetup disks = host::prepareDisks(options);
  kwizzo_page_making_disks(0);
  if (!disks.error.empty()) {
    host::logLine("the disks cannot be made: " + disks.error);
    kwizzo_page_ended(0, host::kUsageError, disks.error.c_str());
    return host::kUsageError;
  }
  kwizzo_page_saved(kDisksFolder, 1);  // the first visit's new disks go to storage too
  pc::MachineConfig config;
  config.drives = disks.drives;
  PageRun run;
  return host::runInteractive(config, run);
}

}  // namespace

extern "C" {

// A key of the browser's keyboard (KeyboardEvent.code) went down (1) or up
// (0), with the real keyboard's locks: Caps Lock 1, Num Lock 2, Scroll Lock 4.
// 1 when the key is the game's (the page then keeps it from the browser).
EMSCRIPTEN_KEEPALIVE int kwizzo_web_key(const char* code, int down, int locks) {
  if (!gHost) return 0;
  return gHost->key(code, down != 0, host::locksOfBits(locks)) ? 1 : 0;
}

// The page lost the keyboard (another window or tab): the keys held are let go.
EMSCRIPTEN_KEEPALIVE void kwizzo_web_keys_away() {
  if (gHost) gHost->keysAway();
}

// The page's buttons for what a browser keeps for itself: 0 Ctrl-Break, 1 swap the disks.
EMSCRIPTEN_KEEPALIVE void kwizzo_web_button(int which) {
  if (!gHost) return;
  gHost->post({which == 0 ? host::HostEvent::Kind::CtrlBreak : host::HostEvent::Kind::SwapDisks, 0});
}

// The page was hidden (another tab) or shown again: the game's clock stops meanwhile.
EMSCRIPTEN_KEEPALIVE void kwizzo_web_visible(int visible) {
  if (gHost) gHost->post({visible != 0 ? host::HostEvent::Kind::Show : host::HostEvent::Kind::Hide, 0});
}

// 1 when the name is a monitor of monitor_colours.h: green, amber or white.
EMSCRIPTEN_KEEPALIVE int kwizzo_web_set_monitor(const char* name) {
  const auto monitor = host::monitorNamed(name);
  if (!monitor || !gHost) return 0;
  gHost->setMonitor(host::monitorColours(*monitor));
  return 1;
}

// The player asks for less motion (1) or not (0): what blinks is shown steadily.
EMSCRIPTEN_KEEPALIVE void kwizzo_web_set_steady_blink(int steady) {
  if (gHost) gHost->setSteadyBlink(steady != 0);
}

// The monochrome monitor's normal (0) or bright (1) colour as 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE unsigned kwizzo_web_monitor_colour(int bright) {
  if (!gHost) return 0;
  return bright != 0 ? gHost->monitor().bright : gHost->monitor().normal;
}

// The page plays the speaker's sound (1: it has its AudioContext and Mute is
// off) or not (0): then nothing of it is rendered.
EMSCRIPTEN_KEEPALIVE void kwizzo_web_sound(int heard) {
  gSoundHeard = heard != 0;
  if (gSpeaker != nullptr) gSpeaker->setHeard(gSoundHeard);
}

// After the end of a run: start the program again.
EMSCRIPTEN_KEEPALIVE void kwizzo_web_restart() { gRestart = true; }

}  // extern "C"

int main(int argc, char** argv) {
  host::setLogFile("/dev/stderr");  // the browser's console
  const auto monitor = argc > 1 ? host::monitorNamed(argv[1]) : std::nullopt;
  gHost = std::make_unique<host::WebHost>(gPage, host::monitorColours(monitor.value_or(host::Monitor::Green)));
  while (true) {
    runOnce();
    gRestart = false;
    while (!gRestart) gPage.sleep(3'600'000);
    gHost->waitForInput(host::WallClock::now());  // what was typed after the end counts for nothing
  }
}
