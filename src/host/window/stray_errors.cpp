/*
 * Puts a pipe in place of file descriptor 2 and has a thread copy its lines to the log, while
 * std::cerr gets a buffer that writes to a saved duplicate of the old descriptor. A function-local
 * static sets this up on the first call, and its destructor undoes it at exit.
 */
#include "host/window/stray_errors.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <thread>

#include "host/log.h"

namespace host {

namespace {

// std::cerr's own way out: the standard error the program was given.
class FdOutput : public std::streambuf {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}

 protected:
  // No put area is set, so a single character comes here and goes out at once, unbuffered.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return write(&byte, 1) ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return write(text, static_cast<std::size_t>(count)) ? count : 0;
  }

 private:
  bool write(const char* text, std::size_t count) {
    while (count > 0) {
      const ssize_t done = ::write(fd_, text, count);
      if (done < 0) return false;
      text += done;
      count -= static_cast<std::size_t>(done);
    }
    return true;
  }
  int fd_;
};

class StrayErrors {
 public:
  StrayErrors() {
    int ends[2];
    // At least 3, so that the copy does not land on a standard descriptor's number that happens to
    // be free.
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0 || ::pipe2(ends, O_CLOEXEC) != 0) return;
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
    output_.emplace(saved_);
    previous_ = std::cerr.rdbuf(&*output_);
    reader_ = std::thread([fd = ends[0]] {
      std::string pending;
      char buffer[512];
      for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) continue;  // interrupted
        pending.append(buffer, static_cast<std::size_t>(got));
        // A read can end in mid-line: of "ab\ncd" the log gets "ab", and "cd" waits for the next
        // read. Empty lines are dropped.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
          if (end > 0) logLine("standard error: " + pending.substr(0, end));
        }
      }
      if (!pending.empty()) logLine("standard error: " + pending);
      ::close(fd);
    });
  }
  ~StrayErrors() {
    // Without a reader the set-up stopped early and std::cerr still has its own buffer.
    if (!reader_.joinable()) return;
    // The pipe's last writer goes: the reader sees its end.
    std::cerr.rdbuf(previous_);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    reader_.join();
  }
  StrayErrors(const StrayErrors&) = delete;
  StrayErrors& operator=(const StrayErrors&) = delete;

 private:
  int saved_ = -1;
  std::optional<FdOutput> output_;
  std::streambuf* previous_ = nullptr;
  std::thread reader_;
};

}  // namespace

void sendStrayErrorsToLog() { static StrayErrors strays; }

}  // namespace host
