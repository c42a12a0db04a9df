#include "host/web/web_speaker.h"

namespace host {

WebTone webTone(const pc::SpeakerChange& change) {
  const double hz = static_cast<double>(pc::kTimerInputHz) / static_cast<double>(change.divisor == 0 ? 65536 : change.divisor);
  return {hz, (change.gates & 3) == 3 && hz <= WebTone::kHighestAudibleHz};
}

double WebSpeaker::wallMs(WallTime time) {
  return std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
}

void WebSpeaker::change(const pc::SpeakerChange& change) {
  const WebTone tone = webTone(change);
  if (tone == tone_) return;
  tone_ = tone;
  play_(wallMs(wallTimeOf_(change.at)), tone);
}

void WebSpeaker::pause(bool paused) {
  play_(wallMs(WallClock::now()), paused ? WebTone{tone_.frequencyHz, false} : tone_);
}

}  // namespace host
