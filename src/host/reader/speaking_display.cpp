#include "host/reader/speaking_display.h"

#include <algorithm>

#include "host/reader/screen_text.h"
#include "pc/machine.h"

namespace host {

namespace {

using namespace std::chrono_literals;

// While the reader may soon have something to say, it looks again this often.
constexpr auto kReaderLook = 50ms;

}  // namespace

void SpeakingDisplay::look(pc::Machine& machine, bool awaitingKey) {
  machine_ = &machine;
  const std::uint64_t generation = machine.shownAdapter().generation();
  if (generation != seenGeneration_) {
    seenGeneration_ = generation;
    const std::vector<std::string> rows = screenRows(machine);
    reader_.see(rows, machine.now());
    if (copy_) {
      std::string text;
      for (const std::string& row : rows) text += row + "\n";
      if (text != copied_) copy_(copied_ = text);
    }
  }
  while (const auto reading = reader_.poll(machine.now(), awaitingKey)) say(*reading, false);
}

void SpeakingDisplay::say(const Reading& reading, bool asked) {
  std::string text;
  for (const std::string& line : spokenLines(reading)) text += line + "\n";
  // What the player asked for is said at once, as is a new screen.
  say_(text, asked || reading.kind == Reading::Kind::Screen);
}

void SpeakingDisplay::present(pc::Machine& machine, bool blinkVisible, bool everything) {
  shown_.present(machine, blinkVisible, everything);
  look(machine, false);
}

void SpeakingDisplay::keyAwaited(pc::Machine& machine) {
  shown_.keyAwaited(machine);
  waitingForKey_ = true;
  look(machine, true);
}

std::vector<HostEvent> SpeakingDisplay::waitForInput(WallTime deadline) {
  if (machine_ != nullptr && !waitingForKey_) look(*machine_, false);
  if (!waitingForKey_ && reader_.expecting()) deadline = std::min(deadline, now() + kReaderLook);
  std::vector<HostEvent> forGame;
  for (const HostEvent& event : shown_.waitForInput(deadline)) {
    // The player's keys for the reader are answered here and go no further.
    if (event.kind == HostEvent::Kind::ReadScreen || event.kind == HostEvent::Kind::ReadTimer) {
      if (machine_ != nullptr) look(*machine_, waitingForKey_);
      say(event.kind == HostEvent::Kind::ReadScreen ? reader_.wholeScreen() : reader_.timer(), true);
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

void SpeakingDisplay::showNotice(const std::string& notice) {
  shown_.showNotice(notice);
  if (!notice.empty()) say_(notice, false);
}

}  // namespace host
