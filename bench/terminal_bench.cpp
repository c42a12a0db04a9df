// The terminal host measured in a pseudo-terminal: its CPU use while the game
// waits at the title, the bytes it sends, and how closely the wall time of a
// countdown follows its virtual time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "bench_disks.h"

#ifndef KWIZZO_PROGRAM
#error "the terminal benchmarks run the kwizzo program"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// kwizzo in a pseudo-terminal of 80x25, its output read as it comes.
class Session {
 public:
  explicit Session(const fs::path& disks) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::unsetenv("COLORTERM");
      const std::string a = "A=" + (disks / "game").string();
      const std::string b = "B=" + (disks / "questions").string();
      ::execl(KWIZZO_PROGRAM, "kwizzo", "--host", "terminal", "--adapters", "mono", "--log", "/dev/null", "--drive",
              a.c_str(), "--drive", b.c_str(), static_cast<char*>(nullptr));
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
  // The title (sound off) is drawn within half a second of its backdrop; the
  // prompt comes a few cells at a time, so its text is never whole in the output.
  void waitForTitle() {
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

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
};

void BM_TerminalWaitingAtTheTitle(benchmark::State& state) {
  const bench::Disks disks(40);
  for (auto _ : state) {
    Session session(disks.root);
    session.waitForTitle();
    const double before = session.cpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(10s);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (session.cpuSeconds() - before) / seconds;
  }
}

void BM_TerminalCountdown(benchmark::State& state) {
  const bench::Disks disks(40);
  for (auto _ : state) {
    Session session(disks.root);
    session.waitForTitle();
    // The notice, no instructions, category 1 and Expert: 99 steps of 45 ms
    // and a 15 ms silent pause. Each screen is up well within the pause.
    for (const char* key : {" ", " ", "n", "1", "e"}) {
      session.type(key);
      std::this_thread::sleep_for(300ms);
    }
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

BENCHMARK(BM_TerminalWaitingAtTheTitle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TerminalCountdown)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
