// The terminal host measured in a pseudo-terminal: its CPU use and how often
// it wakes while the game waits at the title and while a countdown runs, on
// either display (a screen where nothing blinks needs no wake-up until a key
// comes, a blinking one one a blink phase); how long
// it takes to show its first screen and how much memory it holds at the
// title; the bytes it sends, in block symbols and in pictures; and how
// closely the wall time of a countdown follows its virtual time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_disks.h"
#include "terminal_pty.h"

#ifndef KWIZZO_PROGRAM
#error "the terminal benchmarks run the kwizzo program"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

enum class Display { Mono, Colour };

// The bench disks with the settings for a display: keys a b c d, sound off;
// in colour with the bundled stroke font.
void useDisplay(const bench::Disks& disks, Display display) {
  std::ofstream(disks.root / "game" / "qg.dat")
      << (display == Display::Mono ? "0970980991001000A:B:" : "0970980991000110A:B:");
  const fs::path font = fs::path(KWIZZO_BUNDLED_DISKS) / "game-disk" / "qg.fnt";
  fs::copy_file(font, disks.root / "game" / "qg.fnt", fs::copy_options::overwrite_existing);
}

// kwizzo in an 80x25 pseudo-terminal that answers as xterm does (no sixel,
// no double-width lines), or with sixel when `pictures` asks for it.
kt::PtySession session(const bench::Disks& disks, Display display, const std::string& pictures = "auto") {
  kt::PtyOptions options;
  options.arguments = {"--host", "terminal", "--adapters", display == Display::Mono ? "mono" : "colour",
                       "--log", "/dev/null", "--pictures", pictures,
                       "--drive", "A=" + (disks.root / "game").string(), "--drive", "B=" + (disks.root / "questions").string()};
  options.width_px = 80 * 8;
  options.height_px = 25 * 16;
  options.answers = {{"\x1b[c", "\x1b[?63;1;2;6;22c"}, {"\x1b[6n", "\x1b[1;60R"}};
  return kt::PtySession(KWIZZO_PROGRAM, options);
}

// Until the title waits for its key. The monochrome title blinks, so its
// output never rests: there the credits show that its show is over.
void waitForTitle(kt::PtySession& s, Display display) {
  if (display == Display::Colour) {
    s.waitForQuiet();
    return;
  }
  s.waitFor("Hi-Score ->");
  std::this_thread::sleep_for(1500ms);
}

// The CPU the process used over `span`, in percent of one core, and how often
// its threads woke up a second (their context switches).
struct Usage {
  double cpuPercent = 0;
  double wakeUpsPerSecond = 0;
};
Usage usageOver(kt::PtySession& s, std::chrono::milliseconds span) {
  const double before = s.cpuSeconds();
  const long switchesBefore = s.contextSwitches();
  const auto start = Clock::now();
  std::this_thread::sleep_for(span);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {100.0 * (s.cpuSeconds() - before) / seconds,
          static_cast<double>(s.contextSwitches() - switchesBefore) / seconds};
}
double cpuPercentOver(kt::PtySession& s, std::chrono::milliseconds span) { return usageOver(s, span).cpuPercent; }

Display displayOf(const benchmark::State& state) { return state.range(0) == 0 ? Display::Mono : Display::Colour; }

// From the title to the first question of category 1 at `level` (n, i or e):
// the notice, no instructions, the category and the level. Each screen is up
// well within the pause between keys.
void startQuiz(kt::PtySession& s, Display display, const char* level) {
  waitForTitle(s, display);
  for (const char* key : {" ", " ", "n", "1", level}) {
    s.type(key);
    std::this_thread::sleep_for(400ms);
  }
}

void BM_TerminalWaitingAtTheTitle(benchmark::State& state) {
  const bench::Disks disks(40);
  useDisplay(disks, displayOf(state));
  for (auto _ : state) {
    kt::PtySession s = session(disks, displayOf(state));
    waitForTitle(s, displayOf(state));
    const Usage usage = usageOver(s, 10s);
    state.counters["cpu_percent"] = usage.cpuPercent;
    state.counters["wake_ups_per_second"] = usage.wakeUpsPerSecond;
  }
}

// The screen after the title's notice, which waits for a key with its cursor
// shown and nothing blinking: the terminal blinks its own cursor.
void BM_TerminalWaitingAtTheInstructionsQuestion(benchmark::State& state) {
  const bench::Disks disks(40);
  useDisplay(disks, displayOf(state));
  for (auto _ : state) {
    kt::PtySession s = session(disks, displayOf(state));
    waitForTitle(s, displayOf(state));
    for (const char* key : {" ", " "}) {
      s.type(key);
      std::this_thread::sleep_for(400ms);
    }
    s.waitForQuiet();
    const Usage usage = usageOver(s, 10s);
    state.counters["cpu_percent"] = usage.cpuPercent;
    state.counters["wake_ups_per_second"] = usage.wakeUpsPerSecond;
  }
}

// The first screen and the memory at the title: the median of five starts.
void BM_TerminalStartUp(benchmark::State& state) {
  const bench::Disks disks(40);
  useDisplay(disks, displayOf(state));
  for (auto _ : state) {
    std::vector<double> firstFrame, memory;
    for (int run = 0; run < 5; ++run) {
      kt::PtySession s = session(disks, displayOf(state));
      firstFrame.push_back(s.firstFrameMs());
      waitForTitle(s, displayOf(state));
      memory.push_back(s.peakMemoryMb());
    }
    std::sort(firstFrame.begin(), firstFrame.end());
    std::sort(memory.begin(), memory.end());
    state.counters["first_screen_ms"] = firstFrame[2];
    state.counters["peak_memory_mb"] = memory[2];
  }
}

// Five seconds of an unanswered Novice countdown (99 steps of 105 ms).
void BM_TerminalCountdownCpu(benchmark::State& state) {
  const bench::Disks disks(40);
  useDisplay(disks, displayOf(state));
  for (auto _ : state) {
    kt::PtySession s = session(disks, displayOf(state));
    startQuiz(s, displayOf(state), "n");
    s.type(" ");
    std::this_thread::sleep_for(1500ms);  // the question is shown, its reading pause over
    const Usage usage = usageOver(s, 5s);
    state.counters["cpu_percent"] = usage.cpuPercent;
    state.counters["wake_ups_per_second"] = usage.wakeUpsPerSecond;
  }
}

// The colour screens in block symbols, sixel and kitty pictures: the bytes of
// the whole title (from the start until it waits), and of an Expert
// countdown's steps (60 ms each) and the CPU it takes, over three seconds.
void BM_TerminalColourBytes(benchmark::State& state) {
  const char* pictures[] = {"symbols", "sixel", "kitty"};
  const std::string kind = pictures[state.range(0)];
  state.SetLabel(kind);
  const bench::Disks disks(40);
  useDisplay(disks, Display::Colour);
  for (auto _ : state) {
    kt::PtySession s = session(disks, Display::Colour, kind);
    s.waitForQuiet();
    state.counters["bytes_title"] = static_cast<double>(s.bytes());
    for (const char* key : {" ", " ", "n", "1", "e"}) {
      s.type(key);
      std::this_thread::sleep_for(400ms);
    }
    s.type(" ");
    std::this_thread::sleep_for(1500ms);
    const std::size_t from = s.bytes();
    state.counters["countdown_cpu_percent"] = cpuPercentOver(s, 3s);
    state.counters["bytes_per_step"] = static_cast<double>(s.bytes() - from) / 50.0;
  }
}

void BM_TerminalCountdown(benchmark::State& state) {
  const bench::Disks disks(40);
  useDisplay(disks, Display::Mono);
  for (auto _ : state) {
    kt::PtySession s = session(disks, Display::Mono);
    // Expert: 99 steps of 45 ms and a 15 ms silent pause.
    startQuiz(s, Display::Mono, "e");
    // An unanswered question: from the key that starts it to its marker.
    const std::size_t from = s.bytes();
    const auto start = Clock::now();
    s.type(" ");
    const auto marked = s.waitFor("--\xE2\x96\xBA", from);
    const double wallMs = std::chrono::duration<double, std::milli>(marked - start).count();
    const double virtualMs = 47500 * 0.015 + 99 * (3000 + 1000) * 0.015;
    const std::size_t stepBytes = s.bytes() - from;
    state.counters["countdown_wall_ms"] = wallMs;
    state.counters["countdown_virtual_ms"] = virtualMs;
    state.counters["wall_off_percent"] = 100.0 * (wallMs - virtualMs) / virtualMs;
    state.counters["bytes_per_step"] = static_cast<double>(stepBytes) / 99.0;
    // The other 19 questions answered as each begins: the bytes of the whole quiz.
    for (int q = 1; q < 20; ++q) {
      const std::size_t at = s.bytes();
      const char answer = static_cast<char>('a' + q % 4);
      s.type(std::string(" ") + answer);
      s.waitFor("--\xE2\x96\xBA", at);
    }
    s.type(" ");
    s.waitFor("Score", from);
    state.counters["bytes_whole_quiz"] = static_cast<double>(s.bytes() - from);
  }
}

}  // namespace

// Argument 0: the monochrome display; 1: the colour display.
BENCHMARK(BM_TerminalWaitingAtTheTitle)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TerminalWaitingAtTheInstructionsQuestion)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TerminalStartUp)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TerminalCountdownCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
// Argument: 0 block symbols, 1 sixel, 2 kitty.
BENCHMARK(BM_TerminalColourBytes)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TerminalCountdown)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
