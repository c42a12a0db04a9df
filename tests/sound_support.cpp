/*
 * Collects the 16-bit samples that the game plays and compares them with a reference. They come
 * live through a named pipe that SDL's disk driver writes to and a thread empties, or from a file
 * with its header skipped. Both ways lead to a plain vector of samples, which is cut into sounds,
 * half-open ranges of sample indexes, and the comparisons work on those ranges. The recorder's
 * thread and its callers share the byte buffer under a mutex. Times in the reports are samples
 * divided by 48, so they hold for 48,000 samples a second.
 */
#include "sound_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace kt {

namespace {

// Returns samples.size() when nothing but zeros follows, which ends the loop in soundsOf.
std::size_t firstSound(const std::vector<std::int16_t>& samples, std::size_t from) {
  for (std::size_t i = from; i < samples.size(); ++i) {
    if (samples[i] != 0) return i;
  }
  return samples.size();
}

std::string listed(const Sounds& sounds) {
  std::string out;
  for (const auto& [from, to] : sounds) out += std::to_string(from / 48) + "-" + std::to_string(to / 48) + " ";
  return out;
}

}  // namespace

CardRecorder::CardRecorder(const fs::path& pipe) : pipe_(pipe) {
  // If the pipe cannot be made, for example because the path exists already, no thread starts and
  // the recording stays empty.
  if (::mkfifo(pipe.c_str(), 0600) != 0) return;
  // Open for reading and writing: no wait for a writer, and no end of file
  // when the game closes its side between two openings.
  fd_ = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  reader_ = std::thread([this] {
    char buffer[65536];
    while (!stopping_) {
      pollfd ready{fd_, POLLIN, 0};
      // The wait ends after 20 ms even without data, so the loop soon sees stopping_ when the
      // recorder is destroyed.
      if (::poll(&ready, 1, 20) <= 0) continue;
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got <= 0) continue;
      // The lock is taken after the read, so samples() does not have to wait while the thread
      // waits for data.
      const std::lock_guard lock(mutex_);
      bytes_.append(buffer, static_cast<std::size_t>(got));
    }
  });
}

CardRecorder::~CardRecorder() {
  // The order matters: the thread uses fd_ until it is joined, so the close comes after that.
  stopping_ = true;
  if (reader_.joinable()) reader_.join();
  if (fd_ >= 0) ::close(fd_);
  std::error_code ignored;
  fs::remove(pipe_, ignored);
}

std::vector<std::string> CardRecorder::environment() const {
  return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + pipe_.string()};
}

std::vector<std::int16_t> CardRecorder::samples() const {
  const std::lock_guard lock(mutex_);
  // A read can end in the middle of a sample. The division leaves an odd last byte out, and a
  // later call picks it up once its other half has arrived.
  std::vector<std::int16_t> samples(bytes_.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes_.data(), samples.size() * 2);
  return samples;
}

std::vector<std::int16_t> samplesIn(const fs::path& file, std::size_t header) {
  const std::string bytes = fs::exists(file) ? readFile(file) : "";
  // The sizes are unsigned, so they are compared before the subtraction. A missing file, or one no
  // longer than its header, gives no samples.
  std::vector<std::int16_t> samples(bytes.size() > header ? (bytes.size() - header) / 2 : 0);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + header, samples.size() * 2);
  return samples;
}

Sounds soundsOf(const std::vector<std::int16_t>& samples) {
  Sounds sounds;
  for (std::size_t at = firstSound(samples, 0); at < samples.size();) {
    std::size_t end = at;
    // Each nonzero sample moves `end` on, and 240 zeros in a row, 5 ms, close the sound. If a
    // sound's last sample is 199, `end` is 200: another at 439 still joins it, while one at 440
    // starts the next sound.
    for (std::size_t i = at; i < samples.size() && i < end + 240; ++i) {
      if (samples[i] != 0) end = i + 1;
    }
    sounds.emplace_back(at, end);
    at = firstSound(samples, end);
  }
  return sounds;
}

std::vector<std::int16_t> titleWav(const Disks& disks, const std::string& keys) {
  const fs::path wav = disks.dir.path() / "title.wav";
  writeFile(disks.dir.path() / "title-keys", keys);
  const std::string command = std::string(KWIZZO_PROGRAM) + " --keys " + (disks.dir.path() / "title-keys").string() +
                              " --wav " + wav.string() + " --adapters mono --drive A=" + disks.game.string() +
                              " --drive B=" + disks.questions.string() + " --log /dev/null >/dev/null 2>&1";
  // A failed run gives an empty vector, not the samples of a partly written file.
  if (std::system(command.c_str()) != 0) return {};
  return samplesIn(wav, 44);
}

int sdlSoundThreads(int pid) {
  int count = 0;
  std::error_code error;
  const fs::path tasks = pid == 0 ? fs::path("/proc/self/task") : fs::path("/proc") / std::to_string(pid) / "task";
  // With the error code, a process that is already gone counts as 0 threads instead of throwing.
  for (const auto& task : fs::directory_iterator(tasks, error)) {
    std::ifstream comm(task.path() / "comm");  // none when the thread has just ended
    std::string name;
    if (std::getline(comm, name) && (name.rfind("SDLAudio", 0) == 0 || name.rfind("SDLHotplug", 0) == 0)) ++count;
  }
  return count;
}

std::string lastSoundDifference(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& played) {
  const Sounds sounds = soundsOf(reference);
  const Sounds heard = soundsOf(played);
  if (sounds.empty() || heard.empty()) return "no sound";
  const auto [start, end] = sounds.back();
  const auto [at, atEnd] = heard.back();
  // Signed lengths let the difference below go negative.
  const auto length = static_cast<long>(end - start);
  const auto heardLength = static_cast<long>(atEnd - at);
  int steps = 0;
  int off = 0;
  for (std::size_t i = 0; i < end - start; ++i) {
    // A wave shifted by up to one sample differs once at each of its steps. Counting the
    // reference's steps therefore gives the number of differences to allow: 20 steps excuse 20
    // samples.
    steps += i > 0 && reference[start + i] != reference[start + i - 1];
    off += at + i < played.size() && std::abs(played[at + i] - reference[start + i]) > 1;
  }
  if (std::abs(heardLength - length) <= 2 && off <= steps) return {};
  return std::to_string(heardLength) + " samples for " + std::to_string(length) + ", " + std::to_string(off) +
         " differ where the wave steps " + std::to_string(steps) + " times";
}

bool playedThrough(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& played) {
  const Sounds heard = soundsOf(played);
  // More than 480 samples, 10 ms, must follow the last sound, which shows that it has ended and is
  // not still being recorded.
  return !heard.empty() && heard.size() >= soundsOf(reference).size() && played.size() > heard.back().second + 480;
}

std::string soundDifferences(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& played) {
  const Sounds sounds = soundsOf(reference);
  const Sounds heard = soundsOf(played);
  if (heard.size() != sounds.size()) {
    return "the sounds (ms) " + listed(sounds) + "; heard " + listed(heard);
  }
  std::string report;
  // The first sound counts towards the number of sounds but is not compared. The others are lined
  // up at their own starts, so a longer or shorter pause between them is not reported, while a
  // length off by a single sample is.
  for (std::size_t k = 1; k < sounds.size(); ++k) {
    const auto [start, end] = sounds[k];
    const auto [at, atEnd] = heard[k];
    int off = 0;
    for (std::size_t i = 0; i < end - start && at + i < played.size(); ++i) {
      off += std::abs(played[at + i] - reference[start + i]) > 1;
    }
    if (off > 0 || atEnd - at != end - start) {
      report += "sound " + std::to_string(k) + " at " + std::to_string(start / 48) + " ms: " + std::to_string(off) +
                " samples differ, " + std::to_string(atEnd - at) + " samples for " + std::to_string(end - start) + "; ";
    }
  }
  return report;
}

}  // namespace kt
