/*
 * Runs a program as the child of a pseudo-terminal and plays the terminal's side of it. A reader
 * thread gathers the program's output in one growing buffer and, in the same pass, notes the first
 * frame and writes back answers to queries. The caller's thread polls that buffer under the mutex,
 * waiting for text or silence, and types through the same master descriptor. The resource figures
 * come from the child's /proc entries, so they must be taken before its exit is collected.
 */
#include "terminal_pty.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kt {

namespace {

using namespace std::chrono_literals;

// A frame of cells begins by setting the first cell's style, underline off
// first; a picture begins as its protocol has it. What the host writes on
// taking over the terminal and its questions to it are neither.
bool drawsAFrame(const std::string& bytes) {
  for (const char* start : {"\x1B[24m", "\x1B[4m", "\x1BP", "\x1B_G", "\x1B]1337;"}) {
    if (bytes.find(start) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

PtySession::PtySession(const std::string& program, PtyOptions options)
    : answers_(std::move(options.answers)), answered_(answers_.size(), 0), kittyKeyboard_(options.kittyKeyboard) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_xpixel = static_cast<unsigned short>(options.width_px);
  size.ws_ypixel = static_cast<unsigned short>(options.height_px);
  // Read before the fork, so that firstFrameMs() counts the program's loading too.
  started_ = Clock::now();
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    // Done in the child, which leaves the caller's own environment as it was.
    for (const auto& [name, value] : options.environment) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::vector<std::string> arguments = options.arguments;
    arguments.insert(arguments.begin(), "kwizzo");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // Started in the body, when master_ is open and the members declared after reader_ are
  // initialised too.
  reader_ = std::thread([this] {
    char buffer[65536];
    while (!stop_) {
      pollfd fd{master_, POLLIN, 0};
      // The 20 ms limit brings the loop back to stop_ even when the program is silent.
      if (::poll(&fd, 1, 20) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      const std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(n));
      lastOutput_ = Clock::now();
      // Searches the whole buffer, not just this chunk, so a sequence split between two reads
      // still counts.
      if (!firstFrame_ && drawsAFrame(output_)) firstFrame_ = lastOutput_;
      // Answer each question every time it comes, in the order they came, as a
      // terminal does (the host takes the last answer as the end of them).
      for (;;) {
        std::size_t first = std::string::npos, which = 0;
        for (std::size_t q = 0; q < answers_.size(); ++q) {
          const std::size_t at = output_.find(answers_[q].first, answered_[q]);
          // npos is the largest size_t: a question not found never wins, and the earliest one
          // found does.
          if (at < first) {
            first = at;
            which = q;
          }
        }
        if (first == std::string::npos) break;
        const std::string& answer = answers_[which].second;
        [[maybe_unused]] const ssize_t written = ::write(master_, answer.data(), answer.size());
        // Only this question's position moves: 4 bytes found at 10 are next looked for from 14.
        answered_[which] = first + answers_[which].first.size();
      }
      if (kittyKeyboard_) answerKittyKeyboard();
    }
  });
}

// Runs on the reader thread with mutex_ already held, so it must not lock it again.
void PtySession::answerKittyKeyboard() {
  for (;;) {
    const std::size_t at = output_.find("\x1b[", kittyScanned_);
    if (at == std::string::npos) {
      kittyScanned_ = output_.size() > 0 ? output_.size() - 1 : 0;  // an ESC at the end may start one
      return;
    }
    std::size_t end = at + 2;
    while (end < output_.size() && output_[end] >= '0' && output_[end] <= '?') ++end;
    if (end >= output_.size()) {
      kittyScanned_ = at;  // unfinished: looked at again when more comes
      return;
    }
    kittyScanned_ = end + 1;
    // Without parameters, CSI u is no keyboard request. "\x1b[>5u" at 0 has end 4, kind '>' and
    // digits "5", so 5 is pushed.
    if (output_[end] != 'u' || end == at + 2) continue;
    const char kind = output_[at + 2];
    const std::string digits = output_.substr(at + 3, end - at - 3);
    if (kind == '>') {
      kittyFlags_.push_back(digits.empty() ? 0 : std::stoi(digits));
    } else if (kind == '<') {
      // The bottom entry stays, so back() below has a value however often the program pops.
      if (kittyFlags_.size() > 1) kittyFlags_.pop_back();
    } else if (kind == '?') {
      const std::string answer = "\x1b[?" + std::to_string(kittyFlags_.back()) + "u";
      [[maybe_unused]] const ssize_t written = ::write(master_, answer.data(), answer.size());
    }
  }
}

PtySession::~PtySession() {
  // Once waitForExit() has collected the child, its pid may belong to another process and must not
  // be signalled.
  if (!exitStatus_) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // The thread uses master_ until it is joined, so the descriptor is closed last.
  stop_ = true;
  reader_.join();
  ::close(master_);
}

void PtySession::type(const std::string& bytes) {
  [[maybe_unused]] const ssize_t n = ::write(master_, bytes.data(), bytes.size());
}

void PtySession::resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

std::string PtySession::output() {
  const std::lock_guard lock(mutex_);
  return output_;
}

std::size_t PtySession::bytes() {
  const std::lock_guard lock(mutex_);
  return output_.size();
}

// The time returned is that of the poll that finds the text, slightly after its arrival.
PtySession::Clock::time_point PtySession::waitFor(const std::string& text, std::size_t from,
                                                  std::chrono::milliseconds limit) {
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

bool PtySession::waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  // Without this first sleep, an old silence would count at once, before the program could react
  // to keys just typed.
  std::this_thread::sleep_for(quiet);
  while (Clock::now() < end) {
    {
      const std::lock_guard lock(mutex_);
      if (!output_.empty() && Clock::now() - lastOutput_ >= quiet) return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

int PtySession::waitForExit(std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!exitStatus_ && Clock::now() < end) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // Kept because a child can be collected only once; later calls return it again. Death by
      // SIGTERM (15) gives 143, as in a shell.
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else {
      std::this_thread::sleep_for(10ms);
    }
  }
  return exitStatus_.value_or(-1);
}

double PtySession::cpuSeconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string field;
  double ticks = 0;
  // The command's name is in brackets and has no blank ("(kwizzo)").
  for (int i = 1; i <= 15 && stat >> field; ++i) {
    // Fields 14 and 15 are user and system time in clock ticks: 150 and 50 at 100 ticks a second
    // make 2.0.
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

long PtySession::contextSwitches() const {
  long switches = 0;
  std::error_code error;
  // With the error code, a process that is gone gives no entries and a sum of 0 instead of an
  // exception.
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task", error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      // Must match at the line's start, as "nonvoluntary_ctxt_switches:" contains the same text.
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        switches += std::stol(line.substr(line.find(':') + 1));
      }
    }
  }
  return switches;
}

double PtySession::peakMemoryMb() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The kernel gives kB: 51200 becomes 50.
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

double PtySession::firstFrameMs() {
  for (int i = 0; i < 5000; ++i) {
    {
      const std::lock_guard lock(mutex_);
      if (firstFrame_) return std::chrono::duration<double, std::milli>(*firstFrame_ - started_).count();
    }
    std::this_thread::sleep_for(1ms);
  }
  return -1;
}

}  // namespace kt
