#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <deque>
#include <thread>

#include "host/audio/speaker_audio.h"
#include "host/realtime/speaker_sink.h"

namespace host {

// The sound card, a slow device: opened on a thread of its own when the host
// asks, so that no screen waits for it (SDL and the sound system take 10 to
// 100 ms to load and open). The terminal opens it at once, the window once its
// first picture is shown. The speaker's timeline goes to it once it is open;
// what the game played before that is not heard. No device: the game runs
// silent and the log says why.
class BackgroundAudio : public SpeakerSink {
 public:
  BackgroundAudio() = default;
  ~BackgroundAudio() override;
  BackgroundAudio(const BackgroundAudio&) = delete;
  BackgroundAudio& operator=(const BackgroundAudio&) = delete;

  // Starts opening the device; again, it does nothing.
  void open();
  // Waits for an opening under way and closes the device (before SDL is shut down).
  void close();

  void change(const pc::SpeakerChange& change) override;
  void reached(pc::Nanoseconds virtualTime) override;
  void pause(bool paused) override;
  void clockOrigin(WallTime origin) override;

 private:
  enum class State { Closed, Opening, Open, Silent };

  std::mutex mutex_;
  State state_ = State::Closed;
  bool paused_ = false;
  pc::Nanoseconds reached_ = 0;  // the game's time as the device opens
  std::optional<WallTime> origin_;
  // The changes before the device is open (a few seconds of the noisiest sound at most).
  static constexpr std::size_t kMostEarlyChanges = 50000;
  std::deque<pc::SpeakerChange> early_;
  SpeakerAudio audio_;
  std::thread opener_;
};

}  // namespace host
