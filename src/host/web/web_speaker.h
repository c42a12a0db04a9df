#pragma once

#include <cstdint>
#include <vector>

#include "host/audio/speaker_renderer.h"
#include "host/realtime/display_and_input.h"
#include "host/realtime/speaker_sink.h"

namespace host {

// What the speaker needs of the page: the samples to play and the clock to
// place them by.
class WebSound {
 public:
  virtual ~WebSound() = default;
  // Samples of the speaker at SpeakerRenderer::kSampleRate, from sample
  // `first` on (counted from the game's virtual time 0); never only silence.
  virtual void play(std::int64_t first, const std::int16_t* samples, std::size_t count) = 0;
  // The wall time of virtual time 0, in milliseconds of the page's clock, now
  // and whenever it moves: sample n sounds a fixed latency after that time
  // plus n samples.
  virtual void origin(double wallMs) = 0;
  // The game's clock stands still (a hidden page, the end of a run): what
  // is still to play stops.
  virtual void pause(bool paused) = 0;
};

// The speaker in the page: its timeline rendered into samples as the script
// host's WAV has them (SpeakerRenderer), each change at its own sample, and
// handed to the page as the game reaches them; the page plays each sample at
// its own time on the audio clock. Silence is not rendered and not sent, and
// while the page hears nothing (before its first key, or muted) nothing is
// rendered at all; the wave's phase goes on all the same.
class WebSpeaker : public SpeakerSink {
 public:
  explicit WebSpeaker(WebSound& page, bool heard) : page_(page), heard_(heard) {}

  void change(const pc::SpeakerChange& change) override;
  void reached(pc::Nanoseconds virtualTime) override;
  void pause(bool paused) override;
  void clockOrigin(WallTime origin) override;
  // Whether the page plays the sound.
  void setHeard(bool heard);

  static double wallMs(WallTime time);

 private:
  bool rendering() const { return heard_ && !paused_; }
  void send();

  WebSound& page_;
  bool heard_;
  bool paused_ = false;
  SpeakerRenderer renderer_;
  std::vector<std::int16_t> samples_;
  std::int64_t first_ = 0;  // the sample samples_ starts at
};

}  // namespace host
