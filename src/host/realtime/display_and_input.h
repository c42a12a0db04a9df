#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {
class Machine;
}

namespace host {

using WallClock = std::chrono::steady_clock;
using WallTime = WallClock::time_point;

// Something that happened at the real computer while the game waited.
struct HostEvent {
  enum class Kind : std::uint8_t {
    Key,        // a key of the PC's keyboard: `word` goes into the BIOS buffer
    CtrlBreak,  // ends the program the way DOS did, at its next DOS call
    Quit,       // the desktop's close button: the program ends now, as Ctrl-Break ends it
    SwapDisks,  // the disks in drives A: and B: change places
    Redraw,     // show the whole screen again
    Suspend,    // the player asked to stop the program for a while (Ctrl-Z)
    Hide,       // the screen cannot be shown (a terminal too small): the game's clock stops
    Show,       // it can again
    Closed,     // the display went away: the run ends
    ReadScreen,  // the player asks the screen reader for the whole screen again
    ReadTimer,   // ...or for the countdown
  };
  Kind kind = Kind::Key;
  std::uint16_t word = 0;
  bool operator==(const HostEvent&) const = default;
};

// The event for a word the keyboard gives: the word 0000 is Ctrl-Break.
inline HostEvent keyEvent(std::uint16_t word) {
  return word == 0x0000 ? HostEvent{HostEvent::Kind::CtrlBreak, 0} : HostEvent{HostEvent::Kind::Key, word};
}

// What an interactive host supplies to the real-time core: the wall clock,
// how it shows a frame, and how it waits for input until a deadline.
class DisplayAndInput {
 public:
  virtual ~DisplayAndInput() = default;

  virtual WallTime now() const { return WallClock::now(); }
  // Shows the shown adapter's screen as it is now, in the given blink phase;
  // `everything` asks for all of it again rather than what changed.
  virtual void present(pc::Machine& machine, bool blinkVisible, bool everything) = 0;
  // Sleeps until input comes or `deadline` passes and returns what came
  // (nothing when the deadline passed). It may return early with nothing.
  virtual std::vector<HostEvent> waitForInput(WallTime deadline) = 0;
  // Stops the program until the player brings it back (the terminal's Ctrl-Z).
  virtual void suspend() {}
  // What the player must be told beside the screen (playerNotice), before
  // the frame that first needs it and again when it changes; empty: nothing now.
  virtual void showNotice(const std::string& /*notice*/) {}
  // The program starts to wait for a key (the screen as it is now is all it
  // will show until then).
  virtual void keyAwaited(pc::Machine& /*machine*/) {}
  // Whether it draws the text cursor blinking with the phase; a display that
  // leaves the cursor to a terminal's own needs no frame for it.
  virtual bool drawsCursorBlink() const { return true; }
  // Whether it draws blinking at all; a display that shows what blinks as a
  // steady mark (the page, for a player who asks for less motion) needs no
  // frame for the blink.
  virtual bool drawsBlink() const { return true; }
};

}  // namespace host
