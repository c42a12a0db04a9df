// The speaker through a sound card, without one: the device's asks for
// samples are played out on a made-up wall clock, and what it got is compared
// with the same timeline rendered on virtual time, as the script host's WAV is.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/audio/speaker_audio.h"
#include "host/audio/speaker_renderer.h"
#include "sound_support.h"
#include "test_support.h"

namespace {

using host::SpeakerAudio;
using host::SpeakerRenderer;
using host::WallTime;
constexpr pc::Nanoseconds kMs = pc::kMillisecond;

// The title's kind of sound: a noise burst (a random pitch every 0.2 ms), a
// 56 ms note, and silence between.
std::vector<pc::SpeakerChange> burstAndNote(pc::Nanoseconds start) {
  std::vector<pc::SpeakerChange> changes;
  std::mt19937 random(11);
  for (int i = 0; i < 150; ++i) {
    changes.push_back({start + i * 200'000, static_cast<std::uint32_t>(200 + random() % 3000), 3});
  }
  changes.push_back({start + 30 * kMs, 1, 0});
  changes.push_back({start + 100 * kMs, 1193182 / 440, 3});
  changes.push_back({start + 156 * kMs, 1193182 / 440, 0});
  return changes;
}

std::vector<std::int16_t> renderedOnVirtualTime(const std::vector<pc::SpeakerChange>& changes, pc::Nanoseconds end) {
  SpeakerRenderer renderer;
  std::vector<std::int16_t> out;
  for (const auto& change : changes) renderer.change(change, out);
  renderer.renderUntil(end, out);
  return out;
}

// A sound card on a made-up wall clock: it asks for `buffer` samples each
// time it has played that many, `jitter` late or early, the first `burst`
// asks at once; before each ask the game hands over every change it has
// reached by then (the game's clock runs with the wall clock). Asks stop
// while the audio says the device is closed for silence, and start again
// `reopening` after the next change, as a device opened again.
struct Device {
  int buffer = 512;
  std::vector<pc::Nanoseconds> jitter = {0};
  int burst = 1;
  pc::Nanoseconds opensAt = 0;  // the first ask
  double slowBy = 0.0;           // its clock against the wall clock: 0.02 plays 2% slow
  pc::Nanoseconds reopening = 0;
};

struct Played {
  std::vector<std::int16_t> samples;
  std::vector<pc::Nanoseconds> askedAt;  // the game's time at each ask
  bool closedOnce = false;
};

Played play(const Device& device, const std::vector<pc::SpeakerChange>& changes, pc::Nanoseconds until) {
  const WallTime origin = WallTime{} + std::chrono::hours(100);
  SpeakerAudio audio;  // not opened: only its stream is used
  audio.clockOrigin(origin);
  Played played;
  std::size_t next = 0;
  const auto period = static_cast<pc::Nanoseconds>(static_cast<double>(SpeakerRenderer::timeOfSample(device.buffer)) *
                                                   (1.0 + device.slowBy));
  pc::Nanoseconds deviceClock = device.opensAt;  // when the device has played all it got
  int asks = 0;
  for (pc::Nanoseconds now = device.opensAt; now < until;) {
    while (next < changes.size() && changes[next].at <= now) audio.change(changes[next++]);
    if (audio.closedForSilence()) {
      played.closedOnce = true;
      // Nothing is asked until the device has opened again after the next change.
      now = next < changes.size() ? changes[next].at + device.reopening : until;
      deviceClock = now + (device.burst - 1) * period;
      continue;
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(device.buffer));
    audio.fill(samples.data(), device.buffer, origin + std::chrono::nanoseconds(now));
    played.samples.insert(played.samples.end(), samples.begin(), samples.end());
    played.askedAt.push_back(now);
    ++asks;
    // It holds `burst` buffers: it asks again once it has played one more than it holds.
    deviceClock += period;
    const pc::Nanoseconds jitter = device.jitter[static_cast<std::size_t>(asks) % device.jitter.size()];
    now = std::max(now, deviceClock - (device.burst - 1) * period + jitter);
  }
  return played;
}

// Where the played samples from `from` to `to` differ from the reference
// `shift` samples on (the first few), or empty.
std::string differences(const std::vector<std::int16_t>& played, std::size_t from, std::size_t to,
                        const std::vector<std::int16_t>& reference, std::int64_t shift) {
  std::string out;
  int shown = 0;
  for (std::size_t i = from; i < to && shown < 5; ++i) {
    const std::int64_t r = static_cast<std::int64_t>(i) + shift;
    const bool inside = r >= 0 && r < static_cast<std::int64_t>(reference.size());
    const std::int16_t want = inside ? reference[static_cast<std::size_t>(r)] : 0;
    if (played[i] != want) {
      out += "sample " + std::to_string(i) + ": " + std::to_string(played[i]) + " for " + std::to_string(want) + "; ";
      ++shown;
    }
  }
  return out;
}

std::size_t firstSound(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
  for (std::size_t i = from; i < samples.size(); ++i) {
    if (samples[i] != 0) return i;
  }
  return samples.size();
}

// The sounds of a rendering: from a sample that is not silence to the last
// before 5 ms of silence.
std::vector<std::pair<std::size_t, std::size_t>> soundsOf(const std::vector<std::int16_t>& samples) {
  std::vector<std::pair<std::size_t, std::size_t>> sounds;
  for (std::size_t at = firstSound(samples); at < samples.size();) {
    std::size_t end = at;
    for (std::size_t i = at; i < samples.size() && i < end + 240; ++i) {
      if (samples[i] != 0) end = i + 1;
    }
    sounds.emplace_back(at, end);
    at = firstSound(samples, end);
  }
  return sounds;
}

// Every change on its own sample: each sound the device got is the timeline
// rendered on virtual time, sample for sample, however the device's asks
// fall; the latency between them holds to 0.5 ms (on a device whose clock
// runs slow, it is set again between sounds); and it asks for each sample no
// sooner than the latency after the game reached it.
TEST(SpeakerAudio, TheDeviceGetsTheTimelineSampleForSampleAFixedLatencyLater) {
  struct Case {
    const char* what;
    Device device;
  };
  const Case cases[] = {
      {"asks on time", {}},
      {"asks late and early by up to 4 ms", {512, {3 * kMs, -4 * kMs, 1 * kMs, 4 * kMs, -2 * kMs}}},
      {"asks for three buffers at once as it opens, just before the sound", {512, {0}, 3, 690 * kMs}},
      {"a device's own buffer of 1024 samples", {1024, {2 * kMs, -2 * kMs}}},
      {"a device whose clock runs 2% slow", {512, {0}, 1, 0, 0.02}},
  };
  const pc::Nanoseconds start = 700 * kMs;
  const auto changes = burstAndNote(start);
  const pc::Nanoseconds end = 1200 * kMs;
  const auto reference = renderedOnVirtualTime(changes, end);
  const auto sounds = soundsOf(reference);
  ASSERT_EQ(sounds.size(), 2u) << "the burst and the note";
  for (const Case& c : cases) {
    const Played played = play(c.device, changes, end);
    std::vector<std::int64_t> shifts;
    std::size_t from = 0;
    for (const auto& [soundStart, soundEnd] : sounds) {
      const std::size_t first = firstSound(played.samples, from);
      ASSERT_LT(first, played.samples.size()) << c.what << ": a sound is missing";
      const auto shift = static_cast<std::int64_t>(soundStart) - static_cast<std::int64_t>(first);
      const std::size_t last = std::min(played.samples.size(), first + (soundEnd - soundStart) + 200);
      EXPECT_EQ(differences(played.samples, first > 200 ? first - 200 : 0, last, reference, shift), "")
          << c.what << ", the sound at sample " << soundStart;
      shifts.push_back(shift);
      from = last;
    }
    const auto drift = static_cast<std::int64_t>(c.device.slowBy * static_cast<double>(sounds.back().first - sounds.front().first));
    EXPECT_LE(std::abs(shifts.back() - shifts.front()), 24 + drift) << c.what << ": the latency moved";
    // The latency: the burst's first sample was asked for at least the
    // latency's less a buffer after the game reached it.
    const std::size_t ask = firstSound(played.samples) / static_cast<std::size_t>(c.device.buffer);
    const pc::Nanoseconds askedAfter = played.askedAt[ask] - start;
    const pc::Nanoseconds bufferSpan = SpeakerRenderer::timeOfSample(c.device.buffer);
    EXPECT_GE(askedAfter, 5 * kMs) << c.what << ": asked before the game could have reached it";
    EXPECT_LE(askedAfter, SpeakerAudio::latencyFor(c.device.buffer) + bufferSpan) << c.what;
  }
}

// After the speaker has been silent a while the device is closed (it asks
// for nothing); the next change opens it again, and that change too lands on
// its own sample, the latency after the game reached it, however long the
// device takes to open within the latency.
TEST(SpeakerAudio, SilenceClosesTheDeviceAndTheNextToneOpensItOnItsOwnSample) {
  struct Case {
    const char* what;
    Device device;
  };
  const Case cases[] = {
      {"opened again at once", {512, {1 * kMs, -1 * kMs}}},
      {"a sound server that takes 40 ms to open it", {512, {1 * kMs, -1 * kMs}, 1, 0, 0.0, 40 * kMs}},
      {"three buffers asked for at once, 20 ms after the tone", {512, {0}, 3, 0, 0.0, 20 * kMs}},
  };
  const pc::Nanoseconds start = 2000 * kMs;
  const auto changes = burstAndNote(start);
  const pc::Nanoseconds end = 2500 * kMs;
  const auto reference = renderedOnVirtualTime(changes, end);
  for (const Case& c : cases) {
    const Played played = play(c.device, changes, end);
    EXPECT_TRUE(played.closedOnce) << c.what << ": two seconds of silence first";
    const std::size_t first = firstSound(played.samples);
    ASSERT_LT(first, played.samples.size()) << c.what;
    const auto shift = static_cast<std::int64_t>(firstSound(reference)) - static_cast<std::int64_t>(first);
    EXPECT_EQ(differences(played.samples, first, played.samples.size(), reference, shift), "") << c.what;
    // The tone's first sample was asked for after the game reached it, within the latency and a buffer.
    const pc::Nanoseconds askedAfter = played.askedAt[first / static_cast<std::size_t>(c.device.buffer)] - start;
    EXPECT_GE(askedAfter, 5 * kMs) << c.what << ": asked before the game could have reached it";
    EXPECT_LE(askedAfter, SpeakerAudio::latencyFor(c.device.buffer) + SpeakerRenderer::timeOfSample(c.device.buffer))
        << c.what;
    // Asked for: 200 ms of silence, the sound and 200 ms of silence after it.
    EXPECT_LT(played.samples.size(), 48u * 700u) << c.what << ": the silence before was not asked for";
  }
}

// A variable of the environment for the length of a test.
class Variable {
 public:
  Variable(const char* name, const std::string& value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    ::setenv(name, value.c_str(), 1);
  }
  ~Variable() {
    if (was_) {
      ::setenv(name_, was_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> was_;
};

template <typename Condition>
bool waitFor(Condition condition) {
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
    if (condition()) return true;
  }
  return condition();
}

// Through real devices of SDL's: a short tone plays, and after the silence
// that follows it the device is closed and SDL's audio let go, and no thread
// of SDL's sound is left (a paused device's thread would go on waking to play
// silence, and SDL's ALSA looks for new cards ten times a second); the next
// tone opens them again. Through the disk driver, whose file the test reads,
// each tone is heard sample for sample as the timeline gives it.
TEST(SpeakerAudio, AfterASilenceNoThreadOfSdlsRunsUntilTheNextTone) {
  struct Driver {
    const char* name;
    const char* device;  // AUDIODEV
    int threads;         // while the device is open
  };
  for (const Driver& d : {Driver{"disk", "", 1}, Driver{"alsa", "null", 2}}) {
    SCOPED_TRACE(d.name);
    const kt::TempDir dir;
    const kt::CardRecorder card(dir.path() / "card.raw");
    ASSERT_TRUE(card.ready());
    const bool recorded = std::string(d.name) == "disk";
    const Variable driver("SDL_AUDIODRIVER", d.name);
    const Variable file("SDL_DISKAUDIOFILE", (dir.path() / "card.raw").string());
    const Variable device("AUDIODEV", d.device);
    SpeakerAudio audio;
    std::string error;
    ASSERT_TRUE(audio.open(error)) << error;
    const WallTime origin = host::WallClock::now();
    audio.clockOrigin(origin);
    const auto gameTime = [&] {
      return std::chrono::duration_cast<std::chrono::nanoseconds>(host::WallClock::now() - origin).count();
    };
    std::vector<pc::SpeakerChange> changes;
    const auto tone = [&] {
      const pc::Nanoseconds at = gameTime();
      for (const pc::SpeakerChange& change :
           {pc::SpeakerChange{at, 1193182 / 440, 3}, pc::SpeakerChange{at + 30 * kMs, 1193182 / 440, 0}}) {
        changes.push_back(change);
        audio.change(change);
      }
    };
    const auto heard = [&] { return recorded ? kt::soundsOf(card.samples()).size() : 0u; };
    EXPECT_TRUE(waitFor([&] { return kt::sdlSoundThreads() == d.threads; })) << "open to know there is a device";
    tone();
    if (recorded) {
      EXPECT_TRUE(waitFor([&] { return heard() == 1; })) << "the first tone";
    }
    EXPECT_TRUE(waitFor([&] { return kt::sdlSoundThreads() == 0; })) << "let go in the silence after it";
    EXPECT_TRUE(audio.closedForSilence());
    tone();
    EXPECT_TRUE(waitFor([&] { return kt::sdlSoundThreads() == d.threads; })) << "opened again by the next tone";
    if (recorded) {
      EXPECT_TRUE(waitFor([&] { return heard() == 2; })) << "the next tone, heard";
    }
    EXPECT_TRUE(waitFor([&] { return kt::sdlSoundThreads() == 0; })) << "let go again after it";
    audio.close();
    EXPECT_EQ(kt::sdlSoundThreads(), 0);
    if (recorded && !kt::kSanitizedBuild) {  // see kNoRealTimeSoundUnderSanitizer
      EXPECT_EQ(kt::soundDifferences(renderedOnVirtualTime(changes, gameTime()), card.samples()), "");
    }
  }
}

}  // namespace
