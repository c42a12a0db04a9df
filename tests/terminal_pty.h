#pragma once

// kwizzo in a pseudo-terminal: its output read as it comes, keys written to
// it, and the terminal's answers to the host's questions given as a terminal
// would. Shared by the terminal tests and benchmarks.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kt {

struct PtyOptions {
  std::vector<std::string> arguments;  // after the program's name
  int columns = 80;
  int rows = 25;
  int width_px = 0;  // the terminal's size in pixels, as TIOCGWINSZ gives it
  int height_px = 0;
  // Environment variables set (a value) or taken away (nullopt) in the child.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment = {
      {"TERM", "xterm-256color"}, {"COLORTERM", std::nullopt}, {"TMUX", std::nullopt}, {"STY", std::nullopt}};
  // Each second written back whenever the program's output asks the first.
  std::vector<std::pair<std::string, std::string>> answers;
  // Answers as a terminal with the kitty keyboard protocol: a stack of flags
  // that CSI > flags u pushes and CSI < u pops, the top given for CSI ? u.
  bool kittyKeyboard = false;
};

class PtySession {
 public:
  using Clock = std::chrono::steady_clock;

  PtySession(const std::string& program, PtyOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void type(const std::string& bytes);
  pid_t pid() const { return pid_; }
  void resize(int columns, int rows);
  std::string output();
  std::size_t bytes();
  // Waits until `text` has come since byte `from`; the time it came (the
  // clock's zero when it did not come within `limit`).
  Clock::time_point waitFor(const std::string& text, std::size_t from = 0,
                            std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Waits until nothing has come for `quiet`: the screen is drawn and the game waits.
  bool waitForQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(1500),
                    std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Waits for the program to end; its exit status (-1 when it did not).
  int waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(10));

  double cpuSeconds() const;  // user and system time so far
  // How often its threads have waited so far (their voluntary context
  // switches): each wait ends in a wake-up.
  long contextSwitches() const;
  double peakMemoryMb() const;  // VmHWM
  // From the start to the first frame drawn: -1 when none came.
  double firstFrameMs();

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  Clock::time_point started_;
  std::vector<std::pair<std::string, std::string>> answers_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  std::vector<std::size_t> answered_;  // for each question, where its next asking is looked for
  bool kittyKeyboard_ = false;
  std::vector<int> kittyFlags_{0};
  std::size_t kittyScanned_ = 0;
  void answerKittyKeyboard();
  Clock::time_point lastOutput_{};
  std::optional<Clock::time_point> firstFrame_;
  std::optional<int> exitStatus_;
};

}  // namespace kt
