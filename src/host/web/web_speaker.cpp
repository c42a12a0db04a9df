#include "host/web/web_speaker.h"

#include <algorithm>

namespace host {

double WebSpeaker::wallMs(WallTime time) {
  return std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
}

void WebSpeaker::change(const pc::SpeakerChange& change) {
  if (!rendering()) {
    renderer_.changeUnheard(change);
    return;
  }
  if (samples_.empty()) first_ = renderer_.nextSample();
  renderer_.change(change, samples_);
}

void WebSpeaker::reached(pc::Nanoseconds virtualTime) {
  if (!rendering()) {
    renderer_.skipTo(virtualTime);
    return;
  }
  if (samples_.empty()) first_ = renderer_.nextSample();
  if (renderer_.silent()) {
    // The sample the speaker fell silent in is played to its end; what
    // follows is silence, left out.
    renderer_.renderUntil(std::min(virtualTime, SpeakerRenderer::timeOfSample(renderer_.nextSample() + 1)), samples_);
    send();
    // Up to the sample the game is in: a change later in it sounds in it.
    renderer_.skipTo(SpeakerRenderer::timeOfSample(virtualTime * SpeakerRenderer::kSampleRate / pc::kSecond));
    return;
  }
  renderer_.renderUntil(virtualTime, samples_);
  send();
}

void WebSpeaker::send() {
  if (std::any_of(samples_.begin(), samples_.end(), [](std::int16_t sample) { return sample != 0; })) {
    page_.play(first_, samples_.data(), samples_.size());
  }
  samples_.clear();
}

void WebSpeaker::pause(bool paused) {
  if (paused) send();
  paused_ = paused;
  page_.pause(paused);
}

void WebSpeaker::clockOrigin(WallTime origin) { page_.origin(wallMs(origin)); }

void WebSpeaker::setHeard(bool heard) {
  if (heard == heard_) return;
  if (!heard) send();
  heard_ = heard;
}

}  // namespace host
