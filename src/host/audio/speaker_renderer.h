#pragma once

#include <cstdint>
#include <vector>

#include "pc/speaker.h"
#include "pc/time.h"

namespace host {

// Turns the speaker's timeline into 16-bit mono samples: a square wave at the
// timer's frequency while the speaker follows the timer, with its phase carried
// across changes. Each sample is the exact average of the wave over its span,
// and pitches above half the sample rate are silent (the 32 kHz "silent tick").
class SpeakerRenderer {
 public:
  static constexpr int kSampleRate = 48000;

  explicit SpeakerRenderer(double amplitude = 0.3) : amplitude_(amplitude) {}

  // The speaker changed at change.at; everything before it has the old state.
  void change(const pc::SpeakerChange& change, std::vector<std::int16_t>& out);
  // Renders every whole sample that ends by `until`.
  void renderUntil(pc::Nanoseconds until, std::vector<std::int16_t>& out);

  // Leaves out the samples before `time` (from the next whole sample on); the
  // wave goes on meanwhile, so that what follows is what a render of the
  // whole timeline gives.
  void skipTo(pc::Nanoseconds time);
  // A change in what was left out: the wave's phase follows, nothing is rendered.
  void changeUnheard(const pc::SpeakerChange& change);

  // Whether the speaker, as it is now, gives nothing to hear: off, or following
  // the timer at a pitch above half the sample rate.
  bool silent() const;

  // The sample that comes next, counted from virtual time 0; where sample `index` starts.
  std::int64_t nextSample() const { return sampleIndex_; }
  static pc::Nanoseconds timeOfSample(std::int64_t index) { return index * pc::kSecond / kSampleRate; }

 private:
  pc::Nanoseconds sampleEnd() const;
  void accumulate(pc::Nanoseconds from, pc::Nanoseconds to);

  double amplitude_;
  std::uint32_t divisor_ = 65536;
  std::uint8_t gates_ = 0;
  double phase_ = 0.0;  // in cycles, 0 to 1
  pc::Nanoseconds time_ = 0;
  std::int64_t sampleIndex_ = 0;
  double sum_ = 0.0;  // the wave's integral over the current sample so far, in seconds
};

}  // namespace host
