#include "host/audio/speaker_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <type_traits>

namespace host {

namespace {

void audioCallback(void* self, Uint8* stream, int bytes) {
  static_cast<SpeakerAudio*>(self)->fill(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
}

// SDL is loaded when the sound is opened, not when the program starts: with
// the sound systems it brings (ALSA, PulseAudio, D-Bus) it is some fifty
// libraries, 6 MB and 10 ms before the first screen otherwise.
struct Sdl {
  decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
  decltype(&SDL_GetError) getError = nullptr;
  decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
  decltype(&SDL_TLSCleanup) tlsCleanup = nullptr;  // none before SDL 2.0.16
  std::string error;

  Sdl() {
    void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) {
      error = ::dlerror();
      return;
    }
    const auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
      if (function == nullptr && error.empty()) error = std::string("libSDL2 has no ") + name;
    };
    find(initSubSystem, "SDL_InitSubSystem");
    find(quitSubSystem, "SDL_QuitSubSystem");
    find(getError, "SDL_GetError");
    find(openAudioDevice, "SDL_OpenAudioDevice");
    find(pauseAudioDevice, "SDL_PauseAudioDevice");
    find(closeAudioDevice, "SDL_CloseAudioDevice");
    tlsCleanup = reinterpret_cast<decltype(tlsCleanup)>(::dlsym(library, "SDL_TLSCleanup"));
  }
};

const Sdl& sdl() {
  static const Sdl loaded;
  return loaded;
}

}  // namespace

SpeakerAudio::~SpeakerAudio() { close(); }

void SpeakerAudio::releaseThreadState() {
  const Sdl& s = sdl();
  if (s.tlsCleanup != nullptr) s.tlsCleanup();
}

bool SpeakerAudio::open(std::string& error) {
  const Sdl& s = sdl();
  if (!s.error.empty()) {
    error = s.error;
    return false;
  }
  if (s.initSubSystem(SDL_INIT_AUDIO) != 0) {
    error = s.getError();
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
  device_ = s.openAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = s.getError();
    s.quitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  s.pauseAudioDevice(device_, 0);
  return true;
}

void SpeakerAudio::close() {
  if (device_ == 0) return;
  sdl().closeAudioDevice(device_);
  device_ = 0;
  sdl().quitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerAudio::startAt(pc::Nanoseconds virtualTime) {
  const std::lock_guard lock(mutex_);
  reached_ = std::max(reached_, virtualTime);
  skipAhead();
}

void SpeakerAudio::skipAhead() {
  samplesOut_ = reached_ * SpeakerRenderer::kSampleRate / pc::kSecond;
  renderer_.skipTo(samplesOut_ * pc::kSecond / SpeakerRenderer::kSampleRate - kLatency);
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
  if (device_ != 0) sdl().pauseAudioDevice(device_, paused ? 1 : 0);
}

void SpeakerAudio::fill(std::int16_t* samples, int count) {
  const std::lock_guard lock(mutex_);
  const auto timeOf = [](std::int64_t sample) {
    return sample * pc::kSecond / SpeakerRenderer::kSampleRate - kLatency;
  };
  // Far behind the game (the device was held up): skip ahead rather than lag.
  if (reached_ - timeOf(samplesOut_) > 4 * kLatency) skipAhead();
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
