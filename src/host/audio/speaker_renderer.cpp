/*
 * Integrates the speaker's wave over stretches of constant state and turns the running sum into
 * one sample at each sample boundary. Changes must come in time order, since time only moves
 * forward: change renders the old state up to the new one, while changeUnheard and skipTo advance
 * the phase and drop the sum.
 */
#include "host/audio/speaker_renderer.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// The integral of a square wave of period 1 (+1 in the first half, -1 in the
// second) from 0 to x. It repeats every period.
double squareIntegral(double x) {
  const double f = x - std::floor(x);
  return f < 0.5 ? f : 1.0 - f;
}

}  // namespace

pc::Nanoseconds SpeakerRenderer::sampleEnd() const {
  // Worked out from the index, not by adding a rounded period, so rounding never builds up.
  return (sampleIndex_ + 1) * pc::kSecond / kSampleRate;
}

void SpeakerRenderer::accumulate(pc::Nanoseconds from, pc::Nanoseconds to) {
  const double seconds = static_cast<double>(to - from) / pc::kSecond;
  if (gates_ == 3) {
    const double frequency = static_cast<double>(pc::kTimerInputHz) / divisor_;
    const double cycles = frequency * seconds;
    // Too high a pitch adds nothing, yet its phase below still advances.
    if (frequency < kSampleRate / 2.0) {
      sum_ += (squareIntegral(phase_ + cycles) - squareIntegral(phase_)) / frequency;
    }
    phase_ += cycles;
    phase_ -= std::floor(phase_);
  } else if (gates_ == 2) {
    sum_ += seconds;  // the speaker held out by its data bit alone
  }
}

bool SpeakerRenderer::silent() const {
  if (gates_ == 2) return false;
  if (gates_ != 3) return true;
  // Must match the limit in accumulate.
  return static_cast<double>(pc::kTimerInputHz) / divisor_ >= kSampleRate / 2.0;
}

void SpeakerRenderer::renderUntil(pc::Nanoseconds until, std::vector<std::int16_t>& out) {
  while (time_ < until) {
    const pc::Nanoseconds end = sampleEnd();
    // Stopping mid-sample keeps sum_ for the next call, so a level held for 10000 of 20833 ns
    // gives 0.48.
    const pc::Nanoseconds to = std::min(until, end);
    accumulate(time_, to);
    time_ = to;
    if (time_ == end) {
      const double span = static_cast<double>(end - sampleIndex_ * pc::kSecond / kSampleRate) /
                          pc::kSecond;
      const double level = std::clamp(sum_ / span, -1.0, 1.0) * amplitude_;
      out.push_back(static_cast<std::int16_t>(std::lround(level * 32767.0)));
      sum_ = 0.0;
      ++sampleIndex_;
    }
  }
}

void SpeakerRenderer::skipTo(pc::Nanoseconds time) {
  if (time <= time_) return;
  // Rounds up to a whole sample: 30000 ns gives sample 2, starting at 41666 ns.
  sampleIndex_ = (time * kSampleRate + pc::kSecond - 1) / pc::kSecond;
  const pc::Nanoseconds to = sampleIndex_ * pc::kSecond / kSampleRate;
  accumulate(time_, to);
  time_ = to;
  sum_ = 0.0;
}

void SpeakerRenderer::changeUnheard(const pc::SpeakerChange& change) {
  if (change.at > time_) {
    accumulate(time_, change.at);
    time_ = change.at;
    sum_ = 0.0;
    sampleIndex_ = time_ * kSampleRate / pc::kSecond;  // the sample it falls in is left out too
  }
  divisor_ = change.divisor;
  gates_ = change.gates;
}

void SpeakerRenderer::change(const pc::SpeakerChange& change, std::vector<std::int16_t>& out) {
  renderUntil(change.at, out);
  divisor_ = change.divisor;
  gates_ = change.gates;
}

}  // namespace host
