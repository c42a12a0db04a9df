#include "sound_support.h"

#include <cstdlib>
#include <cstring>

namespace kt {

namespace {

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

std::vector<std::int16_t> samplesIn(const fs::path& file, std::size_t header) {
  const std::string bytes = fs::exists(file) ? readFile(file) : "";
  std::vector<std::int16_t> samples(bytes.size() > header ? (bytes.size() - header) / 2 : 0);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + header, samples.size() * 2);
  return samples;
}

Sounds soundsOf(const std::vector<std::int16_t>& samples) {
  Sounds sounds;
  for (std::size_t at = firstSound(samples, 0); at < samples.size();) {
    std::size_t end = at;
    for (std::size_t i = at; i < samples.size() && i < end + 240; ++i) {
      if (samples[i] != 0) end = i + 1;
    }
    sounds.emplace_back(at, end);
    at = firstSound(samples, end);
  }
  return sounds;
}

std::vector<std::int16_t> titleWav(const Disks& disks) {
  const fs::path wav = disks.dir.path() / "title.wav";
  writeFile(disks.dir.path() / "no-keys", "");
  const std::string command = std::string(KWIZZO_PROGRAM) + " --keys " + (disks.dir.path() / "no-keys").string() +
                              " --wav " + wav.string() + " --adapters mono --drive A=" + disks.game.string() +
                              " --drive B=" + disks.questions.string() + " --log /dev/null >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  return samplesIn(wav, 44);
}

bool playedThrough(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& played) {
  const Sounds heard = soundsOf(played);
  return !heard.empty() && heard.size() >= soundsOf(reference).size() && played.size() > heard.back().second + 480;
}

std::string soundDifferences(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& played) {
  const Sounds sounds = soundsOf(reference);
  const Sounds heard = soundsOf(played);
  if (heard.size() != sounds.size()) {
    return "the sounds (ms) " + listed(sounds) + "; heard " + listed(heard);
  }
  std::string report;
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
