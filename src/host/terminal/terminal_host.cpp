#include "host/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/disks.h"
#include "host/exit_message.h"
#include "pc/screen.h"

namespace host {

namespace {

using namespace std::chrono_literals;

constexpr auto kEscapeTimeout = 30ms;

}  // namespace

TerminalHost::TerminalHost(TerminalIo& terminal)
    : terminal_(terminal),
      decoder_(std::getenv("TERM") != nullptr && std::strncmp(std::getenv("TERM"), "rxvt", 4) == 0),
      depth_(colourDepthFromEnvironment(std::getenv("COLORTERM"), std::getenv("TERM"))) {}

std::string TerminalHost::statusLine(pc::Machine& machine) const {
  return " A: " + diskLabel(machine.dos().mounted('A')) + "   B: " + diskLabel(machine.dos().mounted('B')) +
         "   (F12 swaps them, F11 redraws)";
}

bool TerminalHost::tooSmall() const {
  const auto [columns, rows] = terminal_.size();
  return columns < TerminalFrame::kColumns || rows < TerminalFrame::kRows;
}

void TerminalHost::present(pc::Machine& machine, bool blinkVisible, bool everything) {
  const auto [columns, rows] = terminal_.size();
  std::string out;
  if (tooSmall()) {
    if (!messageShown_ || everything) {
      char message[128];
      std::snprintf(message, sizeof message, "Kwizzo needs a terminal of 80x25; this one is %dx%d.", columns, rows);
      const int length = static_cast<int>(std::strlen(message));
      char move[64];
      std::snprintf(move, sizeof move, "\x1B[0m\x1B[2J\x1B[?25l\x1B[%d;%dH", rows / 2 + 1,
                    std::max(1, (columns - length) / 2 + 1));
      out = move;
      out += message;
      messageShown_ = true;
      shown_.reset();
    }
  } else {
    if (messageShown_ || everything) {
      out += "\x1B[0m\x1B[2J";
      shown_.reset();
      shownStatus_.clear();
      messageShown_ = false;
    }
    const pc::Adapter& adapter = machine.shownAdapter();
    const bool graphics = adapter.present() && pc::modeInfo(adapter.mode).graphics;
    const TerminalFrame frame =
        composeFrame(adapter, blinkVisible, graphics ? &pictures_.cellsFor(adapter) : nullptr);
    out += frameUpdate(shown_ ? &*shown_ : nullptr, frame, depth_);
    shown_ = frame;
    if (rows > TerminalFrame::kRows) {
      std::string status = statusLine(machine);
      status.resize(static_cast<std::size_t>(std::min(columns, 120)), ' ');
      if (status != shownStatus_) {
        out += "\x1B[26;1H\x1B[0;7m" + status + "\x1B[0m";
        shownStatus_ = status;
        if (frame.cursorShown) {
          char move[48];
          std::snprintf(move, sizeof move, "\x1B[%d;%dH", frame.cursorRow + 1, frame.cursorColumn + 1);
          out += move;
        }
      }
    }
  }
  if (!out.empty()) terminal_.write(out);
}

void TerminalHost::translate(const std::vector<TerminalKey>& keys, std::vector<HostEvent>& events) {
  for (const TerminalKey& key : keys) {
    switch (key.kind) {
      case TerminalKey::Kind::Word:
        events.push_back({HostEvent::Kind::Key, key.word});
        break;
      case TerminalKey::Kind::CtrlBreak:
        events.push_back({HostEvent::Kind::CtrlBreak, 0});
        break;
      case TerminalKey::Kind::Redraw:
        events.push_back({HostEvent::Kind::Redraw, 0});
        break;
      case TerminalKey::Kind::SwapDisks:
        events.push_back({HostEvent::Kind::SwapDisks, 0});
        break;
      case TerminalKey::Kind::Suspend:
        events.push_back({HostEvent::Kind::Suspend, 0});
        break;
    }
  }
}

void TerminalHost::readInput(std::vector<HostEvent>& events) {
  char buffer[256];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0) return;
  std::vector<TerminalKey> keys;
  decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), keys);
  escapeSince_ = decoder_.waiting() ? std::optional(WallClock::now()) : std::nullopt;
  translate(keys, events);
}

void TerminalHost::suspend() {
  terminal_.suspend();
  terminal_.takeSignals();
}

std::vector<HostEvent> TerminalHost::waitForInput(WallTime deadline) {
  std::vector<HostEvent> events;
  bool sizeChanged = firstWait_;
  firstWait_ = false;
  if (!sizeChanged) {
    WallTime wake = deadline;
    if (escapeSince_) wake = std::min(wake, *escapeSince_ + kEscapeTimeout);
    const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(wake - WallClock::now()).count();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_.signalFd(), POLLIN, 0}};
    ::poll(fds, 2, static_cast<int>(std::clamp<long long>(timeout, 0, 3'600'000)));
    if ((fds[1].revents & POLLIN) != 0) {
      const TerminalIo::Signals signals = terminal_.takeSignals();
      if (signals.resized || signals.resumed) {
        events.push_back({HostEvent::Kind::Redraw, 0});
        sizeChanged = true;
      }
    }
    if ((fds[0].revents & POLLIN) != 0) readInput(events);
    if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) events.push_back({HostEvent::Kind::Closed, 0});
    if (escapeSince_ && WallClock::now() - *escapeSince_ >= kEscapeTimeout) {
      std::vector<TerminalKey> keys;
      decoder_.timeout(keys);
      escapeSince_.reset();
      translate(keys, events);
    }
  }
  // While the terminal is too small to show the game, the game's clock stands still.
  if (sizeChanged && tooSmall() != reportedHidden_) {
    reportedHidden_ = !reportedHidden_;
    events.push_back({reportedHidden_ ? HostEvent::Kind::Hide : HostEvent::Kind::Show, 0});
  }
  return events;
}

int TerminalHost::finish(pc::Machine& machine, const pc::RunResult& result) {
  const std::string fatal = fatalErrorText(machine, result);
  terminal_.close();
  // A fatal error's message stays readable on the real terminal.
  if (!fatal.empty()) terminal_.write(fatal);
  return result.programEnded ? result.status : 0;
}

}  // namespace host
