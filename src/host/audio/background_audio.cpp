#include "host/audio/background_audio.h"

#include <algorithm>

#include "host/log.h"

namespace host {

void BackgroundAudio::open() {
  {
    const std::lock_guard lock(mutex_);
    if (state_ != State::Closed) return;
    state_ = State::Opening;
  }
  opener_ = std::thread([this] {
    std::string error;
    const bool opened = audio_.open(error);
    // SDL frees what it keeps for a thread only for threads it started itself.
    SpeakerAudio::releaseThreadState();
    const std::lock_guard lock(mutex_);
    if (!opened) {
      state_ = State::Silent;
      logLine("no audio device (" + error + "): the game runs silent");
      return;
    }
    audio_.startAt(reached_);
    if (paused_) audio_.pause(true);
    state_ = State::Open;
  });
}

BackgroundAudio::~BackgroundAudio() { close(); }

void BackgroundAudio::close() {
  if (opener_.joinable()) opener_.join();
  audio_.close();
}

void BackgroundAudio::change(const pc::SpeakerChange& change) {
  const std::lock_guard lock(mutex_);
  reached_ = std::max(reached_, change.at);
  if (state_ == State::Open) audio_.change(change);
}

void BackgroundAudio::reached(pc::Nanoseconds virtualTime) {
  const std::lock_guard lock(mutex_);
  reached_ = std::max(reached_, virtualTime);
  if (state_ == State::Open) audio_.reached(virtualTime);
}

void BackgroundAudio::pause(bool paused) {
  const std::lock_guard lock(mutex_);
  paused_ = paused;
  if (state_ == State::Open) audio_.pause(paused);
}

}  // namespace host
