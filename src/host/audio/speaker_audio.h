#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "host/audio/speaker_renderer.h"
#include "host/realtime/speaker_sink.h"
#include "pc/speaker.h"
#include "pc/time.h"

namespace host {

// Plays the speaker's timeline through SDL's audio, sample-accurately: the
// sound of virtual time t plays a fixed latency after the game reached t, so
// that every change is known before it is needed.
class SpeakerAudio : public SpeakerSink {
 public:
  static constexpr pc::Nanoseconds kLatency = 30 * pc::kMillisecond;
  static constexpr int kBufferSamples = 512;

  SpeakerAudio() = default;
  ~SpeakerAudio() override;
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  // false (with the reason) when there is no audio device; the game then runs silent.
  bool open(std::string& error);
  // What SDL keeps for the calling thread (the text of its last error) let go:
  // for a thread of the program's own that opened the sound, before it ends.
  static void releaseThreadState();
  void close();
  // The device opened while the game was already at `virtualTime`: the sound
  // starts from there, with nothing older to catch up on.
  void startAt(pc::Nanoseconds virtualTime);

  // From the game's thread.
  void change(const pc::SpeakerChange& change) override;
  void reached(pc::Nanoseconds virtualTime) override;
  void pause(bool paused) override;

  // The audio thread's side, open for the tests: fills `count` samples.
  void fill(std::int16_t* samples, int count);

 private:
  void skipAhead();  // to the game's present, holding the lock

  std::mutex mutex_;
  std::deque<pc::SpeakerChange> changes_;
  pc::Nanoseconds reached_ = 0;
  std::int64_t samplesOut_ = 0;
  SpeakerRenderer renderer_;
  std::vector<std::int16_t> rendered_;
  std::uint32_t device_ = 0;
};

}  // namespace host
