// The terminal host measured in a pseudo-terminal: its CPU use while the game
// waits at the title and while a countdown runs, on either display; how long
// it takes to show its first screen and how much memory it holds at the
// title; the bytes it sends; and how closely the wall time of a countdown
// follows its virtual time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_disks.h"

#ifndef KWIZZO_PROGRAM
#error "the terminal benchmarks run the kwizzo program"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

enum class Display { Mono, Colour };

// The bench disks with the settings for a display: keys a b c d, sound off.
void useDisplay(const bench::Disks& disks, Display display) {
  std::ofstream(disks.root / "game" / "qg.dat")
      << (display == Display::Mono ? "0970980991001000A:B:" : "0970980991000110A:B:");
}

// kwizzo in a pseudo-terminal of 80x25, its output read as it comes.
class Session {
 public:
  Session(const fs::path& disks, Display display, const std::vector<std::string>& extra = {}) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    started_ = Clock::now();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::unsetenv("COLORTERM");
      ::unsetenv("TMUX");
      const std::string a = "A=" + (disks / "game").string();
      const std::string b = "B=" + (disks / "questions").string();
      std::vector<std::string> arguments = {"kwizzo", "--host", "terminal", "--adapters",
                                            display == Display::Mono ? "mono" : "colour",
                                            "--log", "/dev/null", "--drive", a, "--drive", b};
      arguments.insert(arguments.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(KWIZZO_PROGRAM, argv.data());
      ::_exit(127);
    }
    reader_ = std::thread([this] {
      char buffer[65536];
      while (!stop_) {
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, 50) <= 0) continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        const std::lock_guard lock(mutex_);
        output_.append(buffer, static_cast<std::size_t>(n));
        if (!firstFrame_ && placesCursor(output_)) firstFrame_ = Clock::now();
        lastOutput_ = Clock::now();
      }
    });
  }
  ~Session() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    stop_ = true;
    reader_.join();
    ::close(master_);
  }
  // Until nothing has come for `quiet`: the screen is drawn and the game waits.
  void waitForQuiet(std::chrono::milliseconds quiet = 1500ms, std::chrono::seconds limit = 60s) {
    const auto end = Clock::now() + limit;
    std::this_thread::sleep_for(quiet);
    while (Clock::now() < end) {
      {
        const std::lock_guard lock(mutex_);
        if (!output_.empty() && Clock::now() - lastOutput_ >= quiet) return;
      }
      std::this_thread::sleep_for(10ms);
    }
  }
  // Until the title waits for its key. The monochrome title blinks, so its
  // output never rests: there the credits show that its show is over.
  void waitForTitle(Display display) {
    if (display == Display::Colour) return waitForQuiet();
    waitFor("Hi-Score ->");
    std::this_thread::sleep_for(1500ms);
  }
  void type(const std::string& bytes) { [[maybe_unused]] auto n = ::write(master_, bytes.data(), bytes.size()); }
  std::size_t bytes() {
    const std::lock_guard lock(mutex_);
    return output_.size();
  }
  // Waits until `text` has come since byte `from`; the time it came. Only
  // changed cells are sent, so `text` should be one word new to the screen.
  Clock::time_point waitFor(const std::string& text, std::size_t from = 0, std::chrono::seconds limit = 60s) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      {
        const std::lock_guard lock(mutex_);
        if (output_.find(text, std::min(from, output_.size())) != std::string::npos) return Clock::now();
      }
      std::this_thread::sleep_for(1ms);
    }
    return Clock::time_point{};
  }
  double cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
      if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }
  // The most memory the process has held (VmHWM), in MB.
  double peakMemoryMb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
  }
  // From the start of the program to the first frame it drew.
  double firstFrameMs() {
    for (int i = 0; i < 5000; ++i) {
      {
        const std::lock_guard lock(mutex_);
        if (firstFrame_) return std::chrono::duration<double, std::milli>(*firstFrame_ - started_).count();
      }
      std::this_thread::sleep_for(1ms);
    }
    return -1;
  }

 private:
  // A frame begins by placing the cursor (ESC [ row ; column H); what the
  // host writes on taking over the terminal does not.
  static bool placesCursor(const std::string& bytes) {
    for (std::size_t at = bytes.find("\x1B["); at != std::string::npos; at = bytes.find("\x1B[", at + 1)) {
      std::size_t i = at + 2;
      while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
      if (i < bytes.size() && bytes[i] == 'H' && i > at + 2) return true;
    }
    return false;
  }
  Clock::time_point started_;
  pid_t pid_ = -1;
  int master_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  Clock::time_point lastOutput_{};
  std::optional<Clock::time_point> firstFrame_;
};

// The CPU the process used over `span`, in percent of one core.
double cpuPercentOver(Session& session, std::chrono::milliseconds span) {
  const double before = session.cpuSeconds();
  const auto start = Clock::now();
  std::this_thread::sleep_for(span);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (session.cpuSeconds() - before) / seconds;
}

Display displayOf(const benchmark::State& state) { return state.range(0) == 0 ? Display::Mono : Display::Colour; }

void BM_TerminalWaitingAtTheTitle(benchmark::State& state) {
  const bench::Disks disks(40);
  useDisplay(disks, displayOf(state));
  for (auto _ : state) {
    Session session(disks.root, displayOf(state));
    session.waitForTitle(displayOf(state));
    state.counters["cpu_percent"] = cpuPercentOver(session, 10s);
  }
}

// The first screen and the memory at the title: the median of five starts.
void BM_TerminalStartUp(benchmark::State& state) {
  const bench::Disks disks(40);
  useDisplay(disks, displayOf(state));
  for (auto _ : state) {
    std::vector<double> firstFrame, memory;
    for (int run = 0; run < 5; ++run) {
      Session session(disks.root, displayOf(state));
      firstFrame.push_back(session.firstFrameMs());
      session.waitForTitle(displayOf(state));
      memory.push_back(session.peakMemoryMb());
    }
    std::sort(firstFrame.begin(), firstFrame.end());
    std::sort(memory.begin(), memory.end());
    state.counters["first_screen_ms"] = firstFrame[2];
    state.counters["peak_memory_mb"] = memory[2];
  }
}

// From the title to the first question of category 1 at `level` (n, i or e):
// the notice, no instructions, the category and the level. Each screen is up
// well within the pause between keys.
void startQuiz(Session& session, Display display, const char* level) {
  session.waitForTitle(display);
  for (const char* key : {" ", " ", "n", "1", level}) {
    session.type(key);
    std::this_thread::sleep_for(400ms);
  }
}

// Five seconds of an unanswered Novice countdown (99 steps of 105 ms).
void BM_TerminalCountdownCpu(benchmark::State& state) {
  const bench::Disks disks(40);
  useDisplay(disks, displayOf(state));
  for (auto _ : state) {
    Session session(disks.root, displayOf(state));
    startQuiz(session, displayOf(state), "n");
    session.type(" ");
    std::this_thread::sleep_for(1500ms);  // the question is shown, its reading pause over
    state.counters["cpu_percent"] = cpuPercentOver(session, 5s);
  }
}

void BM_TerminalCountdown(benchmark::State& state) {
  const bench::Disks disks(40);
  useDisplay(disks, Display::Mono);
  for (auto _ : state) {
    Session session(disks.root, Display::Mono);
    // Expert: 99 steps of 45 ms and a 15 ms silent pause.
    startQuiz(session, Display::Mono, "e");
    // An unanswered question: from the key that starts it to its marker.
    const std::size_t from = session.bytes();
    const auto start = Clock::now();
    session.type(" ");
    const auto marked = session.waitFor("--\xE2\x96\xBA", from);
    const double wallMs = std::chrono::duration<double, std::milli>(marked - start).count();
    const double virtualMs = 47500 * 0.015 + 99 * (3000 + 1000) * 0.015;
    const std::size_t stepBytes = session.bytes() - from;
    state.counters["countdown_wall_ms"] = wallMs;
    state.counters["countdown_virtual_ms"] = virtualMs;
    state.counters["wall_off_percent"] = 100.0 * (wallMs - virtualMs) / virtualMs;
    state.counters["bytes_per_step"] = static_cast<double>(stepBytes) / 99.0;
    // The other 19 questions answered as each begins: the bytes of the whole quiz.
    for (int q = 1; q < 20; ++q) {
      const std::size_t at = session.bytes();
      const char answer = static_cast<char>('a' + q % 4);
      session.type(std::string(" ") + answer);
      session.waitFor("--\xE2\x96\xBA", at);
    }
    session.type(" ");
    session.waitFor("Score", from);
    state.counters["bytes_whole_quiz"] = static_cast<double>(session.bytes() - from);
  }
}

}  // namespace

// Argument 0: the monochrome display; 1: the colour display.
BENCHMARK(BM_TerminalWaitingAtTheTitle)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TerminalStartUp)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TerminalCountdownCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TerminalCountdown)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
