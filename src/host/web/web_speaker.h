#pragma once

#include <functional>

#include "host/realtime/display_and_input.h"
#include "host/realtime/speaker_sink.h"

namespace host {

// The speaker as WebAudio plays it: a square wave at the timer's pitch that
// sounds while the speaker follows the timer (both gates open) and the pitch is
// one a person can hear; the 32 kHz "silent tick" stays silent.
struct WebTone {
  static constexpr double kHighestAudibleHz = 20000.0;
  double frequencyHz = 0.0;
  bool audible = false;
  bool operator==(const WebTone&) const = default;
};

WebTone webTone(const pc::SpeakerChange& change);

// Hands each change of the tone to the page with the wall time it is due, in
// milliseconds of the page's clock; the page schedules it on its AudioContext.
class WebSpeaker : public SpeakerSink {
 public:
  using Play = std::function<void(double wallMs, const WebTone& tone)>;
  using WallTimeOf = std::function<WallTime(pc::Nanoseconds virtualTime)>;

  WebSpeaker(Play play, WallTimeOf wallTimeOf) : play_(std::move(play)), wallTimeOf_(std::move(wallTimeOf)) {}

  void change(const pc::SpeakerChange& change) override;
  void reached(pc::Nanoseconds) override {}
  // A hidden page stops the game's clock: the tone stops with it and comes back after.
  void pause(bool paused) override;

  static double wallMs(WallTime time);

 private:
  Play play_;
  WallTimeOf wallTimeOf_;
  WebTone tone_;
};

}  // namespace host
