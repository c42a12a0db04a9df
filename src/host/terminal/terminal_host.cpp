#include "host/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/log.h"
#include "pc/critical_error.h"
#include "pc/dos_services.h"
#include "pc/screen.h"

namespace host {

namespace {

using namespace std::chrono_literals;

constexpr auto kEscapeTimeout = 30ms;
constexpr auto kFrameInterval = 16ms;
// Ahead of real time by less than this, the game goes on without sleeping.
constexpr auto kSleepThreshold = 2ms;
// A blink phase: 16 frames of the adapter.
constexpr auto kMonoBlinkPhase = 320ms;
constexpr auto kColourBlinkPhase = 267ms;

std::string driveLabel(const std::optional<std::filesystem::path>& folder) {
  if (!folder) return "(empty)";
  std::string name = folder->filename().string();
  for (char& c : name) c = c == '-' ? ' ' : c;
  return name;
}

}  // namespace

TerminalHost::TerminalHost(TerminalIo& terminal, SpeakerAudio* audio)
    : terminal_(terminal),
      audio_(audio),
      decoder_(std::getenv("TERM") != nullptr && std::strncmp(std::getenv("TERM"), "rxvt", 4) == 0),
      depth_(colourDepthFromEnvironment(std::getenv("COLORTERM"), std::getenv("TERM"))),
      origin_(Clock::now()) {}

TerminalHost::Clock::time_point TerminalHost::realTimeOf(pc::Nanoseconds virtualTime) const {
  return origin_ + std::chrono::nanoseconds(virtualTime);
}

bool TerminalHost::blinkVisible(const pc::Machine& machine, Clock::time_point now) const {
  const auto phase = machine.shownAdapter().kind() == pc::AdapterKind::Mono ? kMonoBlinkPhase : kColourBlinkPhase;
  return ((now - origin_) / phase) % 2 == 0;
}

std::string TerminalHost::statusLine(pc::Machine& machine) const {
  return " A: " + driveLabel(machine.dos().mounted('A')) + "   B: " + driveLabel(machine.dos().mounted('B')) +
         "   (F12 swaps them, F11 redraws)";
}

void TerminalHost::draw(pc::Machine& machine, bool everything) {
  const auto now = Clock::now();
  lastDraw_ = now;
  const auto [columns, rows] = terminal_.size();
  std::string out;
  if (columns < TerminalFrame::kColumns || rows < TerminalFrame::kRows) {
    if (!tooSmall_ || everything) {
      char message[128];
      std::snprintf(message, sizeof message, "Kwizzo needs a terminal of 80x25; this one is %dx%d.", columns, rows);
      const int length = static_cast<int>(std::strlen(message));
      char move[64];
      std::snprintf(move, sizeof move, "\x1B[0m\x1B[2J\x1B[?25l\x1B[%d;%dH", rows / 2 + 1,
                    std::max(1, (columns - length) / 2 + 1));
      out = move;
      out += message;
      tooSmall_ = true;
      shown_.reset();
    }
  } else {
    if (tooSmall_ || everything) {
      out += "\x1B[0m\x1B[2J";
      shown_.reset();
      shownStatus_.clear();
      tooSmall_ = false;
    }
    const pc::Adapter& adapter = machine.shownAdapter();
    const bool graphics = adapter.present() && pc::modeInfo(adapter.mode).graphics;
    const TerminalFrame frame =
        composeFrame(adapter, blinkVisible(machine, now), graphics ? &pictures_.cellsFor(adapter) : nullptr);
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

void TerminalHost::handle(pc::Machine& machine, const std::vector<TerminalKey>& keys) {
  for (const TerminalKey& key : keys) {
    switch (key.kind) {
      case TerminalKey::Kind::Word:
        machine.pressKey(key.word);
        break;
      case TerminalKey::Kind::CtrlBreak:
        machine.pressKey(0x0000);
        break;
      case TerminalKey::Kind::Redraw:
        draw(machine, true);
        break;
      case TerminalKey::Kind::SwapDisks:
        machine.dos().swapDrives('A', 'B');
        draw(machine, false);
        break;
      case TerminalKey::Kind::Suspend: {
        if (audio_ != nullptr) audio_->pause(true);
        const auto stopped = Clock::now();
        terminal_.suspend();
        origin_ += Clock::now() - stopped;  // the game's time stood still meanwhile
        if (audio_ != nullptr) audio_->pause(false);
        terminal_.takeSignals();
        draw(machine, true);
        break;
      }
    }
  }
}

void TerminalHost::readInput(pc::Machine& machine) {
  char buffer[256];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0) return;
  std::vector<TerminalKey> keys;
  decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), keys);
  escapeSince_ = decoder_.waiting() ? std::optional(Clock::now()) : std::nullopt;
  handle(machine, keys);
}

void TerminalHost::waitFor(pc::Machine& machine, std::optional<Clock::time_point> deadline) {
  while (true) {
    auto now = Clock::now();
    if (now - lastDraw_ >= kFrameInterval) draw(machine, false);
    if (deadline ? now >= *deadline : !machine.keyboard().empty()) return;
    // Wake for the deadline, the next blink, or the end of an escape sequence.
    auto wake = deadline.value_or(now + 1h);
    const auto phase = machine.shownAdapter().kind() == pc::AdapterKind::Mono ? kMonoBlinkPhase : kColourBlinkPhase;
    const auto sinceOrigin = now - origin_;
    wake = std::min(wake, origin_ + (sinceOrigin / phase + 1) * phase);
    if (escapeSince_) wake = std::min(wake, *escapeSince_ + kEscapeTimeout);
    const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_.signalFd(), POLLIN, 0}};
    ::poll(fds, 2, static_cast<int>(std::max<long long>(0, timeout)));
    if ((fds[1].revents & POLLIN) != 0) {
      const TerminalIo::Signals signals = terminal_.takeSignals();
      if (signals.resized || signals.resumed) draw(machine, true);
    }
    if ((fds[0].revents & POLLIN) != 0) readInput(machine);
    if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) throw pc::RunEnded{};  // the terminal went away
    if (escapeSince_ && Clock::now() - *escapeSince_ >= kEscapeTimeout) {
      std::vector<TerminalKey> keys;
      decoder_.timeout(keys);
      escapeSince_.reset();
      handle(machine, keys);
    }
  }
}

void TerminalHost::timeAdvanced(pc::Machine& machine) {
  if (audio_ != nullptr) audio_->reached(machine.now());
  const auto target = realTimeOf(machine.now());
  if (target - Clock::now() > kSleepThreshold) waitFor(machine, target);
}

void TerminalHost::keyAwaited(pc::Machine& machine) {
  draw(machine, false);
  waitFor(machine, std::nullopt);
  // The game's clock follows the real one while it waits.
  const auto now = Clock::now();
  if (now > origin_) {
    machine.advanceTo(std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin_).count());
  }
}

void TerminalHost::speakerChanged(const pc::SpeakerChange& change) {
  if (audio_ != nullptr) audio_->change(change);
}

void TerminalHost::diskError(pc::Machine&, const pc::DiskError& error) {
  logLine(pc::describeDiskError(error));
}

int TerminalHost::finish(pc::Machine& machine, const pc::RunResult& result) {
  draw(machine, false);
  const pc::Screen screen = pc::readScreen(machine);
  terminal_.close();
  if (result.programEnded && result.status != 0 && result.status != pc::kCtrlBreakStatus) {
    // A fatal error: its message stays readable on the real terminal.
    int last = -1;
    for (int row = 0; row < screen.rows; ++row) {
      for (int column = 0; column < screen.columns; ++column) {
        if (screen.character(row, column) != ' ' && screen.character(row, column) != 0) last = row;
      }
    }
    std::string text;
    for (int row = 0; row <= last; ++row) {
      std::string line;
      for (int column = 0; column < screen.columns; ++column) {
        const std::uint8_t c = screen.character(row, column);
        line += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : ' ';
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += line + "\n";
    }
    terminal_.write(text);
  }
  return result.programEnded ? result.status : 0;
}

}  // namespace host
