// The window host measured on an Xvfb server of its own: the CPU it uses and
// the memory it holds while the game waits at the title, without a sound
// device and with one (SDL's disk driver, which plays in real time into a
// file, and ALSA's null device through SDL's ALSA driver), the time from the
// start of the program to its first picture in the window, and the time to
// present a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_disks.h"
#include "host/null/null_host.h"
#include "host/render/monitor_colours.h"
#include "host/render/screen_renderer.h"
#include "host/run_game.h"
#include "host/window/window_host.h"
#include "x_display.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

enum class Sound { NoDevice, DeviceSoundOff, DeviceSoundOn, AlsaDeviceSoundOff };

const char* labelOf(Sound sound) {
  switch (sound) {
    case Sound::NoDevice: return "no sound device";
    case Sound::DeviceSoundOff: return "sound device, sound off";
    case Sound::DeviceSoundOn: return "sound device, after the title's music";
    case Sound::AlsaDeviceSoundOff: return "ALSA's null device, sound off";
  }
  return "";
}

// The game at its title in a window of the display, the host chosen as on a
// desktop (the window, since there is a display). No device: SDL is given an
// audio driver it has not got, and the game runs silent. Its own data folder:
// not the one another benchmark's game may hold at the same time.
kt::Spawned startGame(const kt::XDisplay& display, const bench::Disks& disks, Sound sound = Sound::NoDevice) {
  std::vector<std::string> environment = display.environment();
  if (sound == Sound::NoDevice) {
    environment.emplace_back("SDL_AUDIODRIVER=kwizzo_no_driver");
  } else if (sound == Sound::AlsaDeviceSoundOff) {
    environment.emplace_back("SDL_AUDIODRIVER=alsa");
    environment.emplace_back("AUDIODEV=null");
  } else {
    environment.emplace_back("SDL_AUDIODRIVER=disk");
    environment.emplace_back("SDL_DISKAUDIOFILE=/dev/null");
  }
  // The bench disks' settings with the sound on or off.
  std::ofstream(disks.root / "game" / "qg.dat")
      << (sound == Sound::DeviceSoundOn ? "0970980991001001A:B:" : "0970980991001000A:B:");
  return kt::Spawned({KWIZZO_PROGRAM, "--adapters", "mono", "--log", "/dev/null", "--data",
                      (disks.root / "data").string(), "--drive",
                      "A=" + (disks.root / "game").string(), "--drive", "B=" + (disks.root / "questions").string()},
                     environment, {});
}

// The processor time of all the program's threads, to the nanosecond (schedstat).
double cpuSeconds(pid_t pid) {
  double nanoseconds = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    double onCpu = 0;
    if (stat >> onCpu) nanoseconds += onCpu;
  }
  return nanoseconds / 1e9;
}

// A line of /proc/PID/status in MiB ("VmRSS", "VmHWM").
double statusMiB(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1)) / 1024.0;
  }
  return 0;
}

void BM_WindowWaitingAtTheTitle(benchmark::State& state) {
  const bench::Disks disks(40);
  const auto sound = static_cast<Sound>(state.range(0));
  for (auto _ : state) {
    const kt::XDisplay display(1280, 1024);
    if (!display.ready()) {
      state.SkipWithError(display.error().c_str());
      return;
    }
    kt::Spawned game = startGame(display, disks, sound);
    if (display.findWindow("Kwizzo", 10s) == 0) {
      state.SkipWithError("no window");
      return;
    }
    // The title drawn (its frame blinks); with sound on, its music (eight
    // seconds of it) over.
    std::this_thread::sleep_for(sound == Sound::DeviceSoundOn ? 10s : 1500ms);
    const double before = cpuSeconds(game.pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(5s);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (cpuSeconds(game.pid()) - before) / seconds;
    state.counters["resident_MiB"] = statusMiB(game.pid(), "VmRSS");
    state.counters["peak_resident_MiB"] = statusMiB(game.pid(), "VmHWM");
  }
  state.SetLabel(labelOf(sound));
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// From the start of the program to the first of the game's pixels in its
// window: the median of the runs, and the slowest. The window is looked at
// every millisecond, not without a pause: a server kept busy answering would
// hold up the game's own requests.
void BM_WindowStartToFirstFrame(benchmark::State& state) {
  const bench::Disks disks(40);
  const kt::XDisplay display(1280, 1024);
  if (!display.ready()) {
    state.SkipWithError(display.error().c_str());
    return;
  }
  std::vector<double> firstFrameMs;
  std::vector<double> cpuMs;
  for (auto _ : state) {
    const auto start = Clock::now();
    kt::Spawned game = startGame(display, disks);
    unsigned long window = 0;
    while (window == 0 && Clock::now() - start < 10s) {
      window = display.findWindow("Kwizzo", 0ms);
      if (window == 0) std::this_thread::sleep_for(1ms);
    }
    // The title's top rows are the backdrop's blocks: light from the first row of cells.
    bool drawn = false;
    while (!drawn && Clock::now() - start < 10s) {
      const host::Image corner = display.capture(window, {8, 8, 16, 16});
      for (int y = 0; y < corner.height && !drawn; ++y) {
        for (int x = 0; x < corner.width && !drawn; ++x) drawn = corner.rgbAt(x, y) != 0;
      }
      if (!drawn) std::this_thread::sleep_for(1ms);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // What of that the program itself spent on the processor; the rest is
    // waiting, mostly on the X server's answers.
    cpuMs.push_back(1000.0 * cpuSeconds(game.pid()));
    if (!drawn) {
      state.SkipWithError("the window stayed black");
      return;
    }
    firstFrameMs.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    game.stop();
  }
  state.counters["first_frame_median_ms"] = median(firstFrameMs);
  state.counters["first_frame_max_ms"] = *std::max_element(firstFrameMs.begin(), firstFrameMs.end());
  state.counters["its_cpu_median_ms"] = median(cpuMs);
}

// The title's two blink phases, rendered from a run of the game to its first wait.
std::pair<host::Image, host::Image> titlePictures(const bench::Disks& disks) {
  pc::MachineConfig config;
  config.colourAdapter = false;
  config.drives[0] = disks.root / "game";
  config.drives[1] = disks.root / "questions";
  pc::Machine machine(config);
  host::NullHost platform;
  host::runGame(machine, platform);
  host::RenderOptions options;
  options.monitor = host::monitorColours(host::Monitor::Green);
  const host::Image visible = host::renderScreen(machine.shownAdapter(), options);
  options.blinkVisible = false;
  return {visible, host::renderScreen(machine.shownAdapter(), options)};
}

host::Image randomPicture(int width, int height) {
  std::mt19937 random(7);
  host::Image image = host::Image::blank(width, height);
  for (auto& byte : image.rgb) byte = static_cast<std::uint8_t>(random() & 0xAA);
  return image;
}

// Presenting in a window of 1280x960: the whole title, the title's blink (the
// rows of cells that change), and a whole 320x200 picture of random pixels.
void BM_WindowPresent(benchmark::State& state) {
  const kt::XDisplay display(1280, 1024);
  if (!display.ready()) {
    state.SkipWithError(display.error().c_str());
    return;
  }
  ::setenv("DISPLAY", display.name().c_str(), 1);
  const bench::Disks disks(40);
  const auto [visible, hidden] = titlePictures(disks);
  const host::Image colour = randomPicture(320, 200);
  host::WindowHost window(host::monitorColours(host::Monitor::Green));
  std::string error;
  if (!window.open(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int kind = static_cast<int>(state.range(0));
  bool phase = false;
  window.show(visible, true);
  for (auto _ : state) {
    phase = !phase;
    switch (kind) {
      case 0: window.show(visible, true); break;
      case 1: window.show(phase ? hidden : visible, false); break;
      default: window.show(colour, true); break;
    }
  }
  state.SetLabel(kind == 0 ? "whole title 720x350" : kind == 1 ? "title blink" : "whole 320x200");
  window.close();
}

}  // namespace

BENCHMARK(BM_WindowWaitingAtTheTitle)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowStartToFirstFrame)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_WindowPresent)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
