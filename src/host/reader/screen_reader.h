#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "pc/time.h"

namespace host {

// What the reader says at one moment, and why.
struct Reading {
  enum class Kind {
    Screen,  // a new screen: all its lines, top to bottom
    Lines,   // a few lines changed: those lines
    Timer,   // a line that kept changing has stopped, or the player asked for it
    Asked,   // the player asked for the whole screen again
  };
  Kind kind = Kind::Screen;
  std::vector<std::string> lines;
  bool operator==(const Reading&) const = default;
};

const char* readingKindName(Reading::Kind kind);

// The lines said for a reading, the same in every host: a countdown asked for
// while none is on the screen is said to be missing rather than said as nothing.
std::vector<std::string> spokenLines(const Reading& reading);

// Turns the changes of a screen into what a screen reader should say. It is
// shown the screen's rows (`screenRows`) whenever they may have changed, on
// the machine's time, and says something only once the screen has settled:
// a screen drawn line by line is said once, when it is all there.
//
// A whole new screen (most of the lines the player heard have gone) is said
// as all its lines; a change of a few lines (lines added, one line changed)
// as those lines. A line that changes again and again
// (the countdown, an animated prompt) is not said at each change: it is said
// once when it has stopped, or when the player asks (`timer`).
class ScreenReader {
 public:
  // A line that changes again within this time keeps changing.
  static constexpr pc::Nanoseconds kTickGap = 700 * pc::kMillisecond;
  // A screen is settled when no other line has changed for this long...
  static constexpr pc::Nanoseconds kSettle = 150 * pc::kMillisecond;
  // ...and a line that kept changing has stopped when it has not for this long.
  static constexpr pc::Nanoseconds kStopped = 1000 * pc::kMillisecond;

  // The screen's rows at `now`.
  void see(const std::vector<std::string>& rows, pc::Nanoseconds now);
  // What to say at `now`, if anything. `awaitingKey`: the program waits for
  // the player, so what the screen shows is settled whatever the time.
  std::optional<Reading> poll(pc::Nanoseconds now, bool awaitingKey = false);

  // A key reached the program: what changes next answers the player, and is
  // no tick of a line that keeps changing on its own (a wrong answer's cost
  // on the countdown is said).
  void keyArrived();

  // The player's keys: the whole screen again, and the line that keeps changing.
  Reading wholeScreen() const;
  Reading timer() const;

 private:
  static constexpr pc::Nanoseconds kLongAgo = std::numeric_limits<pc::Nanoseconds>::min() / 2;
  struct Row {
    std::string seen;       // on the screen now
    std::string said;       // as the player last heard it
    pc::Nanoseconds changedAt = kLongAgo;
    bool ticking = false;
    bool answered = false;     // a key came since the line last changed
    bool answerToSay = false;  // a line that keeps changing changed for a key
  };
  bool ticking(const Row& row, pc::Nanoseconds now) const {
    return row.ticking && now - row.changedAt < kStopped;
  }

  std::vector<Row> rows_;
  bool pending_ = false;              // a change not yet said
  pc::Nanoseconds lastChange_ = 0;    // of a line that is not ticking
  std::optional<std::size_t> lastTicking_;
};

}  // namespace host
