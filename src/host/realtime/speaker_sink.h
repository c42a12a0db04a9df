#pragma once

#include "host/realtime/display_and_input.h"
#include "pc/speaker.h"
#include "pc/time.h"

namespace host {

// Where the speaker's timeline goes to be heard: a sound card, WebAudio.
class SpeakerSink {
 public:
  virtual ~SpeakerSink() = default;
  virtual void change(const pc::SpeakerChange& change) = 0;
  // The game has reached this virtual time: everything before it is known.
  virtual void reached(pc::Nanoseconds virtualTime) = 0;
  // While the game stands still (a suspension), the sound stops.
  virtual void pause(bool paused) = 0;
  // The wall time of the game's virtual time 0, now and whenever it moves (time
  // the game could not run does not count): a sound card ties its samples to it.
  virtual void clockOrigin(WallTime /*origin*/) {}
};

}  // namespace host
