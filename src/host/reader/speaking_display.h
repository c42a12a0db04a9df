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

// A display that also speaks what the screen reader says about it: it shows
// and takes input through the host's own display, and hands each reading to
// the speaker (the speech service), its lines one a line. A new screen stops
// what was still being said of the one before.
class SpeakingDisplay : public DisplayAndInput {
 public:
  SpeakingDisplay(DisplayAndInput& shown, Speaker say) : shown_(shown), say_(std::move(say)) {}

  WallTime now() const override { return shown_.now(); }
  void present(pc::Machine& machine, bool blinkVisible, bool everything) override;
  std::vector<HostEvent> waitForInput(WallTime deadline) override;
  void suspend() override { shown_.suspend(); }
  void showNotice(const std::string& notice) override;
  void keyAwaited(pc::Machine& machine) override;

 private:
  void look(pc::Machine& machine, bool awaitingKey);

  DisplayAndInput& shown_;
  Speaker say_;
  ScreenReader reader_;
  pc::Machine* machine_ = nullptr;
  std::uint64_t seenGeneration_ = 0;
  bool waitingForKey_ = false;
};

}  // namespace host
