#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/reader/screen_reader.h"
#include "host/realtime/display_and_input.h"

namespace host {

// Says a text after what is being said; `interrupt` stops that first.
using Speaker = std::function<void(const std::string& text, bool interrupt)>;
// Takes the whole text of the screen whenever it changed (its rows, one a line).
using ScreenCopy = std::function<void(const std::string& text)>;

// A display that also speaks what the screen reader says about it: it shows
// and takes input through the host's own display, and hands each reading to
// the speaker (the speech service), its lines one a line. A new screen stops
// what was still being said of the one before. A page that keeps a text
// copy of the screen for its reader to walk gets it too. The player's keys
// for the reader (HostEvent::ReadScreen, ReadTimer: Ctrl+F11 and Ctrl+F12 of
// host_keys.h) it answers itself, at once, and hands no further.
class SpeakingDisplay : public DisplayAndInput {
 public:
  SpeakingDisplay(DisplayAndInput& shown, Speaker say, ScreenCopy copy = {})
      : shown_(shown), say_(std::move(say)), copy_(std::move(copy)) {}

  WallTime now() const override { return shown_.now(); }
  void present(pc::Machine& machine, bool blinkVisible, bool everything) override;
  std::vector<HostEvent> waitForInput(WallTime deadline) override;
  void suspend() override { shown_.suspend(); }
  void showNotice(const std::string& notice) override;
  void keyAwaited(pc::Machine& machine) override;
  bool drawsCursorBlink() const override { return shown_.drawsCursorBlink(); }
  bool drawsBlink() const override { return shown_.drawsBlink(); }

 private:
  void look(pc::Machine& machine, bool awaitingKey);
  void say(const Reading& reading, bool asked);

  DisplayAndInput& shown_;
  Speaker say_;
  ScreenCopy copy_;
  ScreenReader reader_;
  pc::Machine* machine_ = nullptr;
  std::uint64_t seenGeneration_ = 0;
  bool waitingForKey_ = false;
  std::string copied_;
};

}  // namespace host
