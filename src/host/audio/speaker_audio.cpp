#include "host/audio/speaker_audio.h"

#include <SDL.h>

#include <algorithm>

namespace host {

namespace {
void audioCallback(void* self, Uint8* stream, int bytes) {
  static_cast<SpeakerAudio*>(self)->fill(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
}
}  // namespace

SpeakerAudio::~SpeakerAudio() { close(); }

bool SpeakerAudio::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = SpeakerRenderer::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = audioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerAudio::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerAudio::change(const pc::SpeakerChange& change) {
  const std::lock_guard lock(mutex_);
  changes_.push_back(change);
  reached_ = std::max(reached_, change.at);
}

void SpeakerAudio::reached(pc::Nanoseconds virtualTime) {
  const std::lock_guard lock(mutex_);
  reached_ = std::max(reached_, virtualTime);
}

void SpeakerAudio::pause(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SpeakerAudio::fill(std::int16_t* samples, int count) {
  const std::lock_guard lock(mutex_);
  const auto timeOf = [](std::int64_t sample) {
    return sample * pc::kSecond / SpeakerRenderer::kSampleRate - kLatency;
  };
  // Far behind the game (the device was held up): skip ahead rather than lag.
  if (reached_ - timeOf(samplesOut_) > 4 * kLatency) {
    samplesOut_ = reached_ * SpeakerRenderer::kSampleRate / pc::kSecond;
    renderer_.skipTo(timeOf(samplesOut_));
  }
  rendered_.clear();
  const pc::Nanoseconds until = timeOf(samplesOut_ + count);
  while (!changes_.empty() && changes_.front().at < until) {
    renderer_.change(changes_.front(), rendered_);
    changes_.pop_front();
  }
  renderer_.renderUntil(until, rendered_);
  // The renderer starts at virtual time 0; before that, and for whatever the
  // skip left out, the samples are silence.
  const std::size_t have = std::min(rendered_.size(), static_cast<std::size_t>(count));
  const std::size_t silence = static_cast<std::size_t>(count) - have;
  std::fill(samples, samples + silence, std::int16_t{0});
  std::copy(rendered_.end() - static_cast<std::ptrdiff_t>(have), rendered_.end(), samples + silence);
  samplesOut_ += count;
}

}  // namespace host
