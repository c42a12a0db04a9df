#include "host/audio/speaker_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "host/log.h"

namespace host {

namespace {

void audioCallback(void* self, Uint8* stream, int bytes) {
  static_cast<SpeakerAudio*>(self)->fill(reinterpret_cast<std::int16_t*>(stream), bytes / 2, WallClock::now());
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

// Samples in a span of virtual time, rounded down (also below zero).
std::int64_t samplesIn(pc::Nanoseconds time) {
  const std::int64_t scaled = time * SpeakerRenderer::kSampleRate;
  return scaled >= 0 ? scaled / pc::kSecond : -((-scaled + pc::kSecond - 1) / pc::kSecond);
}

// While the device starts it asks for several buffers at once; the offset is
// taken from the earliest of its first few asks, so that none is rendered
// ahead of what the game has reached.
constexpr int kSettlingCallbacks = 4;
constexpr pc::Nanoseconds kSchedulerMargin = 5 * pc::kMillisecond;
// On a busy computer the game's thread wakes from its sleeps tens of
// milliseconds late; what it plays then must still be known in time.
constexpr pc::Nanoseconds kLeastLatency = 60 * pc::kMillisecond;
// The asks' average is taken over about this many of them; the offset
// follows it when they part by more than the tolerance.
constexpr double kSmoothingAsks = 16.0;
constexpr pc::Nanoseconds kRetieTolerance = pc::kMillisecond / 2;
constexpr pc::Nanoseconds kMostLag = pc::kSecond;

}  // namespace

SpeakerAudio::~SpeakerAudio() { close(); }

void SpeakerAudio::releaseThreadState() {
  const Sdl& s = sdl();
  if (s.tlsCleanup != nullptr) s.tlsCleanup();
}

pc::Nanoseconds SpeakerAudio::latencyFor(int bufferSamples) {
  const pc::Nanoseconds buffer = SpeakerRenderer::timeOfSample(bufferSamples);
  return std::max<pc::Nanoseconds>(kLeastLatency, 3 * buffer + kSchedulerMargin);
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
  audioStarted_ = true;
  const std::uint32_t device = openDevice(error);
  if (device == 0) {
    s.quitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
    return false;
  }
  {
    const std::lock_guard lock(mutex_);
    device_ = device;
    stopping_ = false;
  }
  keeper_ = std::thread([this] { keepDevice(); });
  return true;
}

std::uint32_t SpeakerAudio::openDevice(std::string& error) {
  const Sdl& s = sdl();
  SDL_AudioSpec want{};
  want.freq = SpeakerRenderer::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = audioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The rate, format and channels are as asked (SDL converts); the buffer may
  // be the device's own size, and the latency follows it.
  const std::uint32_t device = s.openAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    error = s.getError();
    return 0;
  }
  {
    // SDL opens it paused: nothing is asked for yet.
    const std::lock_guard lock(mutex_);
    bufferSamples_ = std::max<int>(1, have.samples);
    latency_ = latencyFor(bufferSamples_);
    anchored_ = false;  // tied afresh by its first ask
  }
  s.pauseAudioDevice(device, 0);
  return device;
}

void SpeakerAudio::closeDevice(std::uint32_t device) {
  // SDL waits for its thread to end, which may be waiting for the lock in fill().
  if (device != 0) sdl().closeAudioDevice(device);
}

void SpeakerAudio::keepDevice() {
  const Sdl& s = sdl();
  std::unique_lock lock(mutex_);
  while (true) {
    deviceChange_.wait(lock, [this] { return stopping_ || deviceWanted() != (device_ != 0); });
    if (stopping_) break;
    const std::uint32_t device = device_;
    lock.unlock();
    std::string error;
    std::uint32_t opened = 0;
    if (device != 0) {
      closeDevice(device);
    } else if (audioStarted_ || s.initSubSystem(SDL_INIT_AUDIO) == 0) {
      audioStarted_ = true;
      opened = openDevice(error);
    } else {
      error = s.getError();
    }
    lock.lock();
    device_ = opened;
    if (device == 0 && opened == 0) {
      failed_ = true;
      logLine("the audio device cannot be opened again (" + error + "): the game runs silent");
    }
    if (device != 0 && !deviceWanted() && !stopping_) {
      // Still silent: SDL's audio is let go too, for a sound system may keep
      // threads of its own (SDL's ALSA looks for new cards ten times a second).
      lock.unlock();
      s.quitSubSystem(SDL_INIT_AUDIO);
      audioStarted_ = false;
      lock.lock();
    }
  }
  lock.unlock();
  // SDL frees what it keeps for a thread only for threads it started itself.
  releaseThreadState();
}

void SpeakerAudio::close() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  deviceChange_.notify_all();
  if (keeper_.joinable()) keeper_.join();
  closeDevice(device_);
  device_ = 0;
  if (audioStarted_) sdl().quitSubSystem(SDL_INIT_AUDIO);
  audioStarted_ = false;
}

void SpeakerAudio::change(const pc::SpeakerChange& change) {
  const std::lock_guard lock(mutex_);
  if (failed_) return;  // nothing asks for them any more
  changes_.push_back(change);
  reached_ = std::max(reached_, change.at);
  silentFor_ = 0;
  if (!soundWanted_) {
    soundWanted_ = true;
    deviceChange_.notify_all();
  }
}

void SpeakerAudio::reached(pc::Nanoseconds virtualTime) {
  const std::lock_guard lock(mutex_);
  reached_ = std::max(reached_, virtualTime);
}

void SpeakerAudio::clockOrigin(WallTime origin) {
  const std::lock_guard lock(mutex_);
  origin_ = origin;
  haveOrigin_ = true;
}

void SpeakerAudio::pause(bool paused) {
  const std::lock_guard lock(mutex_);
  userPaused_ = paused;
  // The game's clock stands still meanwhile: the device is closed, and tied
  // again when it opens.
  deviceChange_.notify_all();
}

std::int64_t SpeakerAudio::quietOffset(std::int64_t target, int count) const {
  if (!renderer_.silent()) return offset_;
  // Back is always unheard: the silence is played again. Ahead, as far as
  // the silence goes: the buffer ends before the next change.
  if (target <= offset_ || changes_.empty()) return target;
  const std::int64_t nextChange = samplesIn(changes_.front().at);
  return std::max(offset_, std::min(target, nextChange - samplesOut_ - count));
}

std::int64_t SpeakerAudio::offsetAt(WallTime now) const {
  const pc::Nanoseconds virtualNow =
      haveOrigin_ ? std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin_).count() : reached_;
  return samplesIn(virtualNow - latency_) - samplesOut_;
}

void SpeakerAudio::fill(std::int16_t* samples, int count, WallTime now) {
  const std::lock_guard lock(mutex_);
  const std::int64_t wanted = offsetAt(now);
  // The device has parted from the game's clock when it asks so early that
  // the buffer would end within the scheduler's margin of the game's present
  // (the game's clock moved on after a stop from outside), or so late that the
  // sound lags by a second (a device held up): the offset is set again at
  // once. A device whose clock runs slow (SDL's disk driver on a busy
  // computer plays at 70 to 90% of the wall clock) lags less than that in a
  // sound, and is tied again in the silence after it.
  const std::int64_t early = samplesIn(latency_ - kSchedulerMargin) - count;
  const std::int64_t late = samplesIn(kMostLag);
  const auto tie = [&](std::int64_t offset) {
    offset_ = offset;
    smoothed_ = static_cast<double>(offset);
  };
  if (!anchored_) {
    tie(wanted);
    anchored_ = true;
    settling_ = kSettlingCallbacks;
  } else {
    smoothed_ += (static_cast<double>(wanted) - smoothed_) / kSmoothingAsks;
    if (settling_ > 0) {
      // Only for asks that came together (half a buffer or more early): the
      // usual jitter of a few milliseconds moves nothing.
      if (wanted < offset_ - count / 2) tie(wanted);
      --settling_;
    } else if (wanted < offset_ - early || wanted > offset_ + late) {
      tie(wanted);
    } else if (const std::int64_t target = quietOffset(std::llround(smoothed_), count);
               std::abs(target - offset_) > samplesIn(kRetieTolerance)) {
      // A device's clock runs a little fast or slow against the wall clock:
      // while there is nothing to hear, the offset follows the asks' average
      // (their jitter smoothed out), unheard; in the middle of a sound it holds.
      offset_ = target;
    }
  }
  const std::int64_t first = samplesOut_ + offset_;
  const std::int64_t end = first + count;
  if (renderer_.nextSample() < first) {
    // What the device was not asked for (before it opened, while it was paused
    // or when it lagged) is left out, but the wave goes on through it.
    const pc::Nanoseconds firstTime = SpeakerRenderer::timeOfSample(first);
    while (!changes_.empty() && changes_.front().at < firstTime) {
      renderer_.changeUnheard(changes_.front());
      changes_.pop_front();
    }
    renderer_.skipTo(firstTime);
  }
  // Past `first` when the offset went back: those samples were played already.
  const std::int64_t from = std::clamp<std::int64_t>(renderer_.nextSample(), first, end);
  rendered_.clear();
  const pc::Nanoseconds until = SpeakerRenderer::timeOfSample(end);
  while (!changes_.empty() && changes_.front().at < until) {
    renderer_.change(changes_.front(), rendered_);
    changes_.pop_front();
  }
  renderer_.renderUntil(until, rendered_);
  const auto silence = static_cast<std::size_t>(from - first);
  std::fill(samples, samples + silence, std::int16_t{0});
  const std::size_t have = std::min(rendered_.size(), static_cast<std::size_t>(count) - silence);
  std::copy(rendered_.begin(), rendered_.begin() + static_cast<std::ptrdiff_t>(have), samples + silence);
  std::fill(samples + silence + have, samples + count, std::int16_t{0});
  samplesOut_ += count;

  const bool quiet = changes_.empty() && std::all_of(samples, samples + count, [](std::int16_t s) { return s == 0; });
  silentFor_ = quiet ? silentFor_ + SpeakerRenderer::timeOfSample(count) : 0;
  if (silentFor_ >= kSilenceBeforeClosing && soundWanted_) {
    // The device's thread closes it: SDL's own thread cannot. The device
    // that asks next, a new one, is tied afresh.
    soundWanted_ = false;
    anchored_ = false;
    deviceChange_.notify_all();
  }
}

}  // namespace host
