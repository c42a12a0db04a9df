#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "host/realtime/display_and_input.h"
#include "host/realtime/speaker_sink.h"
#include "pc/machine_host.h"
#include "pc/time.h"

namespace host {

// What every interactive host does the same way: it maps the game's virtual
// time to the wall clock and sleeps to each deadline while it shows the screen
// and takes input; it lets the virtual clock catch up while the game waits for
// a key; it keeps the clock still through a suspension, a hidden screen or a
// stop from outside; it keeps the blink phase; it hands the speaker's timeline
// to the sound; and it acts on the host's own keys (disk swap, Ctrl-Break).
class RealtimeCore : public pc::MachineHost {
 public:
  // A blink phase: 16 frames of the adapter.
  static constexpr auto kMonoBlinkPhase = std::chrono::milliseconds(320);
  static constexpr auto kColourBlinkPhase = std::chrono::milliseconds(267);
  // Screens are shown at most this often while the game draws.
  static constexpr auto kFrameInterval = std::chrono::milliseconds(16);
  // Ahead of the wall clock by less than this, the game goes on without sleeping.
  static constexpr auto kSleepThreshold = std::chrono::milliseconds(2);
  // Behind the wall clock by this much since the virtual time it last reached,
  // the process was stopped (kill -STOP, a suspended laptop): the game's clock
  // does not count it.
  static constexpr auto kStallThreshold = std::chrono::milliseconds(250);

  RealtimeCore(DisplayAndInput& display, SpeakerSink* sound);

  void timeAdvanced(pc::Machine& machine) override;
  void keyAwaited(pc::Machine& machine) override;
  void speakerChanged(const pc::SpeakerChange& change) override;

  // The wall time at which the game reaches a virtual time.
  WallTime wallTimeOf(pc::Nanoseconds virtualTime) const { return origin_ + std::chrono::nanoseconds(virtualTime); }
  bool blinkVisible(const pc::Machine& machine, WallTime now) const;
  // Shows the screen now (the end of a run).
  void presentNow(pc::Machine& machine);

 private:
  // Waits until the wall clock reaches virtual time `deadline` (without one:
  // until a key is in the buffer). The wall time of the deadline is worked out
  // anew on every pass, since a suspension moves it.
  void waitUntil(pc::Machine& machine, std::optional<pc::Nanoseconds> deadline);
  void handle(pc::Machine& machine, const HostEvent& event);
  // Time the game could not run: the game's clock goes on where it stopped.
  void moveOrigin(WallClock::duration by);
  void present(pc::Machine& machine, WallTime now, bool everything);
  std::chrono::nanoseconds blinkPhase(const pc::Machine& machine) const;
  bool screenChanged(const pc::Machine& machine) const;
  bool screenBlinks(const pc::Machine& machine);
  // The blink phase moved on since the last frame and something on the screen blinks.
  bool blinkDue(pc::Machine& machine, WallTime now);

  DisplayAndInput& display_;
  SpeakerSink* sound_;
  WallTime origin_;  // the wall time of virtual time 0
  pc::Nanoseconds reached_ = 0;  // the virtual time the game last reached
  std::optional<WallTime> hiddenSince_;
  std::string notice_;  // what the display was last told to say beside the screen
  // The shown adapter's generation at the last frame: the screen changed since
  // when it moved (or another adapter is shown).
  std::optional<std::uint64_t> presented_;
  // Whether the screen blinks, worked out once for each generation.
  std::optional<std::uint64_t> blinksAt_;
  bool blinks_ = false;
  WallTime lastPresent_{};
  bool lastBlink_ = true;
};

}  // namespace host
