/*
 * Writes the game's screen as plain lines for a screen reader and turns typed bytes into host
 * events. A look hands changed screen rows to reader_, then polls it until nothing is left to say
 * and ends what was said with one prompt. waitForInput looks first, sleeps until input, a signal
 * or the deadline, and answers the reading requests itself before passing the other events on.
 * promptShown_ tells whether the output ends in a prompt, so that the next text starts on a line
 * of its own.
 */
#include "host/terminal/reader_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "host/reader/screen_text.h"

namespace host {

namespace {

using namespace std::chrono_literals;

constexpr auto kEscapeTimeout = 30ms;

}  // namespace

ReaderTerminal::ReaderTerminal(TerminalIo& terminal) : terminal_(terminal) {}

void ReaderTerminal::say(const Reading& reading) {
  std::string out = promptShown_ ? "\r\n" : "";
  promptShown_ = false;
  for (const std::string& line : spokenLines(reading)) out += line + "\r\n";
  terminal_.write(out);
}

void ReaderTerminal::look(pc::Machine& machine, bool awaitingKey) {
  // Kept because waitForInput gets no machine of its own; the machine has to outlive the waits
  // that follow.
  machine_ = &machine;
  const std::uint64_t generation = machine.shownAdapter().generation();
  if (generation != seenGeneration_) {
    seenGeneration_ = generation;
    reader_.see(screenRows(machine), machine.now());
  }
  bool said = false;
  // Polled even when the screen is unchanged, since what the reader says also depends on the time
  // and on whether a key is awaited.
  while (const auto reading = reader_.poll(machine.now(), awaitingKey)) {
    say(*reading);
    said = true;
  }
  // The answer prompt ends what was said while the game waits for the player.
  if (said && !promptShown_) {
    terminal_.write("> ");
    promptShown_ = true;
  }
}

void ReaderTerminal::present(pc::Machine& machine, bool /*blinkVisible*/, bool everything) {
  look(machine, false);
  if (everything) {
    say(reader_.wholeScreen());
    terminal_.write("> ");
    promptShown_ = true;
  }
}

void ReaderTerminal::keyAwaited(pc::Machine& machine) {
  waitingForKey_ = true;
  look(machine, true);
}

std::vector<HostEvent> ReaderTerminal::waitForInput(WallTime deadline) {
  std::vector<HostEvent> events;
  // While a key is awaited, keyAwaited has already looked with awaitingKey set, so no second look
  // with false follows until a Key event clears the flag.
  if (machine_ != nullptr && !waitingForKey_) look(*machine_, false);
  // The reader looks at each wait's start, which is enough: while the game
  // waits its clock stands at the wait's end, so a look in the middle of the
  // wait would find what the first one found.
  WallTime wake = deadline;
  if (escapeSince_) wake = std::min(wake, *escapeSince_ + kEscapeTimeout);
  // Rounded up, as a remainder of 0.4 ms cut to 0 would make the loop spin until the deadline. A
  // deadline already past is clamped to 0 below.
  const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(wake - WallClock::now()).count();
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_.signalFd(), POLLIN, 0}};
  ::poll(fds, 2, static_cast<int>(std::clamp<long long>(timeout, 0, 3'600'000)));
  if ((fds[1].revents & POLLIN) != 0) terminal_.takeSignals();
  std::vector<TerminalInput> keys;
  if ((fds[0].revents & POLLIN) != 0) {
    std::string bytes;
    if (terminal_.readWithin(0, bytes)) {
      decoder_.feed(bytes, keys);
      // The 30 ms count from the latest bytes that left the decoder waiting, not from the first.
      escapeSince_.reset();
      if (decoder_.waiting()) escapeSince_ = WallClock::now();
    }
  }
  if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) events.push_back({HostEvent::Kind::Closed, 0});
  if (escapeSince_ && WallClock::now() - *escapeSince_ >= kEscapeTimeout) {
    decoder_.timeout(keys);
    escapeSince_.reset();
  }
  typeOn(keyboard_, keys, events);
  std::vector<HostEvent> forGame;
  for (const HostEvent& event : events) {
    if (event.kind == HostEvent::Kind::ReadScreen || event.kind == HostEvent::Kind::ReadTimer) {
      say(event.kind == HostEvent::Kind::ReadScreen ? reader_.wholeScreen() : reader_.timer());
      terminal_.write("> ");
      promptShown_ = true;
      continue;
    }
    if (event.kind == HostEvent::Kind::Key) {
      reader_.keyArrived();
      waitingForKey_ = false;
    }
    forGame.push_back(event);
  }
  return forGame;
}

void ReaderTerminal::suspend() { terminal_.suspend(); }

void ReaderTerminal::showNotice(const std::string& notice) {
  if (notice == notice_) return;
  notice_ = notice;
  if (!notice.empty()) say(Reading{Reading::Kind::Lines, {notice}});
}

void ReaderTerminal::close() {
  if (promptShown_) terminal_.write("\r\n");
  promptShown_ = false;
  terminal_.close();
}

void ReaderTerminal::writeAfterClose(const std::string& text) { terminal_.write(text); }

}  // namespace host
