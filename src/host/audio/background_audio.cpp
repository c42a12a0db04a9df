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
    if (origin_) audio_.clockOrigin(*origin_);
    // What the game played while the device opened is not heard, but it goes
    // through the renderer, so that the wave is the one the timeline gives.
    for (const pc::SpeakerChange& change : early_) audio_.change(change);
    early_.clear();
    audio_.reached(reached_);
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
  if (state_ == State::Open) {
    audio_.change(change);
  } else if (state_ == State::Closed || state_ == State::Opening) {
    // The latest are kept: they say what the speaker does when the device opens.
    early_.push_back(change);
    if (early_.size() > kMostEarlyChanges) early_.pop_front();
  }
}

void BackgroundAudio::reached(pc::Nanoseconds virtualTime) {
  const std::lock_guard lock(mutex_);
  reached_ = std::max(reached_, virtualTime);
  if (state_ == State::Open) audio_.reached(virtualTime);
}

void BackgroundAudio::clockOrigin(WallTime origin) {
  const std::lock_guard lock(mutex_);
  origin_ = origin;
  if (state_ == State::Open) audio_.clockOrigin(origin);
}

void BackgroundAudio::pause(bool paused) {
  const std::lock_guard lock(mutex_);
  paused_ = paused;
  if (state_ == State::Open) audio_.pause(paused);
}

}  // namespace host
