#pragma once

// What the tests of the hosts with a sound card share: the script host's WAV
// of a run, what SDL's disk driver wrote of the same run, and the two compared
// sound for sound.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_support.h"

namespace kt {

// Under the address sanitizer the game runs several times slower, and its
// sound thread can miss the card's deadlines on a loaded machine: a
// comparison of a real card's samples with the script host's says nothing
// there, so those tests run in the plain build only.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
inline constexpr const char* kNoRealTimeSoundUnderSanitizer =
    "real-time sound is compared sample for sample in the build without sanitizers";

// 16-bit mono samples: a WAV file's (header 44), or a raw file's (header 0).
std::vector<std::int16_t> samplesIn(const fs::path& file, std::size_t header);

// What a sound card got, through SDL's disk driver: the file it writes is a
// pipe that a thread of the test reads, so that everything the card got is
// kept although the game closes the device in a silence and opens it again
// (SDL's driver truncates its file at each opening). The pipe goes at the end.
class CardRecorder {
 public:
  explicit CardRecorder(const fs::path& pipe);
  ~CardRecorder();
  CardRecorder(const CardRecorder&) = delete;
  CardRecorder& operator=(const CardRecorder&) = delete;

  // SDL_AUDIODRIVER and SDL_DISKAUDIOFILE for the game.
  std::vector<std::string> environment() const;
  std::vector<std::int16_t> samples() const;
  // Whether the pipe was made and is read.
  bool ready() const { return fd_ >= 0; }

 private:
  fs::path pipe_;
  int fd_ = -1;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::string bytes_;
  std::thread reader_;
};

// The sounds of a rendering: from a sample that is not silence to the last
// before 5 ms of silence.
using Sounds = std::vector<std::pair<std::size_t, std::size_t>>;
Sounds soundsOf(const std::vector<std::int16_t>& samples);

// The title's sound with sound on, as the script host writes it for these
// disks, and what the keys (xdotool's names, one a line) play after it.
std::vector<std::int16_t> titleWav(const Disks& disks, const std::string& keys = "");

// The threads of a process (this one when 0) that SDL's sound runs: a
// device's ("SDLAudioP1", ...) and a driver's ("SDLHotplugALSA").
int sdlSoundThreads(int pid = 0);

// Where what the card played differs from the reference (empty when nothing):
// every sound after the first (which the card, opening meanwhile, may have
// heard in part) must be there, as long, sample for sample to a step of the
// rounding, each at its own place in what the card played.
std::string soundDifferences(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& played);

// Where the last sound the card played differs from the reference's last
// sound (empty when nothing), for a sound a key started: the key came at
// another time against the samples than in the script host's run, so each
// step of the wave may fall elsewhere in its sample; the sound must be as long
// to a sample at each end, and the same but where the wave steps.
std::string lastSoundDifference(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& played);

// Whether the card has played all the reference's sounds and the silence after the last.
bool playedThrough(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& played);

}  // namespace kt
