#include "host/terminal/terminal_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "host/log.h"

namespace host {

namespace {

// Kept in plain globals so that signal handlers can restore the terminal with
// async-signal-safe calls only.
termios gSaved{};
std::atomic<bool> gRaw{false};
int gPipe[2] = {-1, -1};
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gResumed = 0;
// Whether the kitty keyboard protocol's flags were pushed (on the alternate
// screen, which keeps a stack of its own): popped again on every way out.
std::atomic<bool> gKittyKeys{false};

// Every key told apart (1), reported going down, repeating and up (2), with
// its place in the standard layout (4), and every key so, Shift, Ctrl and
// Alt included (8); then the question again, whose answer says which of them
// the terminal took (KeyDecoder::keyEvents).
constexpr char kKittyKeysOn[] = "\x1B[>15u\x1B[?u";
constexpr char kKittyKeysOff[] = "\x1B[<u";

// While the game runs: the alternate screen, no line wrap, no cursor, and
// xterm's Meta key sending Esc before the key (its own default sends Alt-a as
// the 8-bit character, which no key of the PC types), its setting saved.
constexpr char kEnter[] = "\x1B[?1049h\x1B[?7l\x1B[?25l\x1B[?1036s\x1B[?1036h\x1B[0m\x1B[2J";
// And back: the rows the game used cleared first, for a terminal (GNU screen
// unless told `altscreen on`, the Linux console) that has no alternate
// screen and would keep them under the shell's prompt.
constexpr char kLeave[] = "\x0F\x1B[0m\x1B[H\x1B[2J\x1B[0 q\x1B[?25h\x1B[?7h\x1B[?1036r\x1B[?1049l";
// Plain lines (for a screen reader) keep the terminal's own screen and cursor.
std::atomic<bool> gPlainLines = false;

void writeAll(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

void restoreNow() {
  if (!gRaw.exchange(false)) return;
  if (gKittyKeys) writeAll(kKittyKeysOff, sizeof kKittyKeysOff - 1);
  if (!gPlainLines) writeAll(kLeave, sizeof kLeave - 1);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSaved);
}

// `when` is TCSAFLUSH at the start (what was typed before the game is not
// for it) and TCSANOW on a return (keys typed just after `fg` are).
bool enterRaw(int when) {
  termios raw = gSaved;
  raw.c_iflag &= static_cast<tcflag_t>(~(BRKINT | ICRNL | INPCK | ISTRIP | IXON));
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN | ISIG));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, when, &raw) != 0) return false;
  gRaw = true;
  if (!gPlainLines) writeAll(kEnter, sizeof kEnter - 1);
  if (gKittyKeys) writeAll(kKittyKeysOn, sizeof kKittyKeysOn - 1);
  return true;
}

void notify() {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &c, 1);
}

// A signal that ends the program: give the terminal back, then die of it.
void onFatalSignal(int signal) {
  restoreNow();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void onResize(int) {
  gResized = 1;
  notify();
}

void onContinue(int);

void onStop(int) {
  restoreNow();
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
}

void onContinue(int) {
  gResumed = 1;
  ::signal(SIGTSTP, onStop);
  notify();
}

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = signal == SIGWINCH || signal == SIGCONT ? SA_RESTART : 0;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

bool TerminalIo::open(std::string& error, bool plainLines) {
  gPlainLines = plainLines;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "standard input and output are not a terminal";
    return false;
  }
  if (::tcgetattr(STDIN_FILENO, &gSaved) != 0) {
    error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  if (gPipe[0] < 0 && ::pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = "cannot make a pipe for signals";
    return false;
  }
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    install(signal, onFatalSignal);
  }
  install(SIGWINCH, onResize);
  install(SIGTSTP, onStop);
  install(SIGCONT, onContinue);
  std::set_terminate([] {
    restoreNow();
    std::abort();
  });
  std::atexit(restoreNow);
  if (!enterRaw(TCSAFLUSH)) {
    error = std::string("cannot put the terminal in raw mode: ") + std::strerror(errno);
    return false;
  }
  return true;
}

void TerminalIo::close() { restoreNow(); }

void TerminalIo::useKittyKeys() {
  if (gKittyKeys.exchange(true)) return;
  writeAll(kKittyKeysOn, sizeof kKittyKeysOn - 1);
}

void TerminalIo::write(std::string_view bytes) { writeAll(bytes.data(), bytes.size()); }

TerminalIo::Size TerminalIo::size() const {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return {};
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

bool TerminalIo::readWithin(int timeout_ms, std::string& into) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  if (::poll(&fd, 1, timeout_ms) <= 0 || (fd.revents & POLLIN) == 0) return false;
  char buffer[256];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

void TerminalIo::suspend() {
  restoreNow();
  ::signal(SIGTSTP, SIG_DFL);
  // Raw mode keeps Ctrl-Z from the terminal, so the game does what the
  // terminal would have done: stop the whole process group. Whatever started
  // the game and waits for it (make, a script) stops too, and the shell gets
  // the terminal back; its `fg` continues them all.
  if (::kill(0, SIGTSTP) != 0) ::raise(SIGTSTP);
  // Here again after SIGCONT.
  install(SIGTSTP, onStop);
  gResumed = 1;
}

int TerminalIo::signalFd() const { return gPipe[0]; }

TerminalIo::Signals TerminalIo::takeSignals() {
  char buffer[64];
  while (::read(gPipe[0], buffer, sizeof buffer) > 0) {
  }
  Signals s;
  s.resized = gResized != 0;
  s.resumed = gResumed != 0;
  gResized = 0;
  gResumed = 0;
  // Whoever had the terminal while the game was stopped may have changed its
  // mode: a shell puts it back in line mode when a job stops, also when
  // kill -STOP stopped the game without its knowing. So raw mode and the
  // alternate screen are set again on every return; the redraw follows.
  if (s.resumed && !enterRaw(TCSANOW)) {
    logLine(std::string("cannot put the terminal in raw mode again: ") + std::strerror(errno));
  }
  return s;
}

}  // namespace host
