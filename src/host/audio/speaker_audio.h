#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/audio/speaker_renderer.h"
#include "host/realtime/speaker_sink.h"
#include "pc/speaker.h"
#include "pc/time.h"

namespace host {

// Plays the speaker's timeline through SDL's audio, sample-accurately: the
// sound of virtual time t plays a fixed latency after the wall time the game
// reaches t at. The device's samples are tied to virtual time by a whole
// number of samples (the offset), set from the wall clock when the device
// starts, so that every change lands on its own sample; the latency is kept
// large enough that every change is known before its sample is asked for. The
// offset is set again only when the device and the game's clock part by more
// than the device's own jitter (a stop from outside, a device that ran slow).
// Once the speaker has been silent a while the device is closed and SDL's
// audio let go, so that nothing of the sound system runs while the game waits
// (a paused SDL device still wakes its thread a hundred times a second to play
// silence); the next change opens them again, on a thread of their own,
// within the latency.
class SpeakerAudio : public SpeakerSink {
 public:
  // 10 ms: a whole number of milliseconds, so that a device that paces itself
  // by the millisecond (SDL's disk driver sleeps 10 ms for 512 samples'
  // 10.67) keeps time with the wall clock.
  static constexpr int kBufferSamples = 480;
  // Of silence, before the device is closed.
  static constexpr pc::Nanoseconds kSilenceBeforeClosing = 200 * pc::kMillisecond;

  SpeakerAudio() = default;
  ~SpeakerAudio() override;
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  // Starts SDL's audio and opens the device, to know there is one; false
  // (with the reason) when there is none, and the game runs silent. From then
  // on the device is opened and closed as the speaker sounds and rests.
  bool open(std::string& error);
  // What SDL keeps for the calling thread (the text of its last error) let go:
  // for a thread of the program's own that opened the sound, before it ends.
  static void releaseThreadState();
  void close();

  // The latency between the game's clock and what the device is asked for:
  // three of the device's buffers and 5 ms for the scheduler, 60 ms at least
  // (a busy computer wakes the game late).
  static pc::Nanoseconds latencyFor(int bufferSamples);
  pc::Nanoseconds latency() const { return latency_; }

  // From the game's thread.
  void change(const pc::SpeakerChange& change) override;
  void reached(pc::Nanoseconds virtualTime) override;
  void pause(bool paused) override;
  void clockOrigin(WallTime origin) override;

  // The audio thread's side, open for the tests: fills `count` samples asked
  // for at wall time `now`.
  void fill(std::int16_t* samples, int count, WallTime now);
  // Whether the speaker has been silent long enough that the device is
  // closed, or about to be: it asks for nothing until the next change.
  bool closedForSilence() const { return !soundWanted_; }

 private:
  // The offset from the device's sample counter to the renderer's samples
  // that puts wall time `now` at the game's clock less the latency.
  std::int64_t offsetAt(WallTime now) const;
  // SDL's device opened and started (0, with the reason, when it cannot be),
  // and closed: not holding the lock, since SDL asks for samples under its own.
  std::uint32_t openDevice(std::string& error);
  void closeDevice(std::uint32_t device);
  // The device's thread: opens and closes it as the sound wants, until close().
  void keepDevice();
  bool deviceWanted() const { return soundWanted_ && !userPaused_ && !failed_; }
  // The offset nearest `target` that moves only through silence, for the
  // next `count` samples: the present one while something sounds.
  std::int64_t quietOffset(std::int64_t target, int count) const;

  std::mutex mutex_;
  std::deque<pc::SpeakerChange> changes_;
  pc::Nanoseconds reached_ = 0;
  pc::Nanoseconds latency_ = latencyFor(kBufferSamples);
  WallTime origin_{};          // the wall time of virtual time 0
  bool haveOrigin_ = false;
  std::int64_t samplesOut_ = 0;  // the device's sample counter
  std::int64_t offset_ = 0;      // renderer sample = device sample + offset
  bool anchored_ = false;
  int settling_ = 0;  // asks left before the offset holds
  double smoothed_ = 0.0;  // the offset the asks give, on average
  int bufferSamples_ = kBufferSamples;
  pc::Nanoseconds silentFor_ = 0;  // of samples rendered as silence, with nothing to come
  bool userPaused_ = false;
  std::atomic<bool> soundWanted_ = true;  // false from a long silence to the next change
  bool failed_ = false;                   // the device could not be opened again: silent from then on
  SpeakerRenderer renderer_;
  std::vector<std::int16_t> rendered_;
  bool audioStarted_ = false;  // SDL's audio subsystem: the keeper's, once it runs
  std::uint32_t device_ = 0;   // SDL's device, 0 while closed
  std::condition_variable deviceChange_;
  bool stopping_ = false;
  std::thread keeper_;
};

}  // namespace host
