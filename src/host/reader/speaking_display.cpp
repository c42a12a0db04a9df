#include "host/reader/speaking_display.h"

#include "host/reader/screen_text.h"
#include "pc/machine.h"

namespace host {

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
  // The reader looks at each wait's start, which is enough: while the game
  // waits its clock stands at the wait's end, so a look in the middle of the
  // wait would find what the first one found.
  if (machine_ != nullptr && !waitingForKey_) look(*machine_, false);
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
