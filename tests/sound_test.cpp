// The speaker driver, the tunes and the sound effects.
#include <utility>

#include "game_fixture.h"
#include "shell/settings_file.h"
#include "sound/effects.h"
#include "sound/speaker_driver.h"
#include "sound/tunes.h"

namespace {

using Kind = pc::SoundCall::Kind;
using Notes = std::vector<std::pair<int, int>>;

// The host logs tones and sweeps in host.sounds and raw speaker writes in host.speaker; both grow
// across inProgram calls, so a test that runs more than one program clears the log it reads in
// between.
class SoundTest : public kt::GameTest {
 protected:
  // Sweeps and other kinds of sound are dropped here, so a test that must rule them out also
  // checks the size of host.sounds.
  Notes tones() const {
    Notes notes;
    for (const auto& s : host.sounds) {
      if (s.kind == Kind::Tone) notes.emplace_back(s.frequencyHz, s.durationUnits);
    }
    return notes;
  }
  // The divisors written while the speaker was already sounding.
  std::vector<std::uint32_t> divisorsWhileOn() const {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 1; i < host.speaker.size(); ++i) {
      // Both this write and the one before need gates 3, which leaves out the write that switches
      // the speaker on and the one that switches it off.
      if (host.speaker[i].gates == 3 && host.speaker[i - 1].gates == 3) {
        out.push_back(host.speaker[i].divisor);
      }
    }
    return out;
  }
};

TEST_F(SoundTest, TunesPlayExactlyTheirNotes) {
  struct Case {
    int colourMode;
    int tune;
    Notes notes;
  };
  const Notes tune4 = {{329, 187}, {32000, 46}, {370, 62}, {392, 62}, {370, 62}, {329, 62},
                       {293, 62},  {329, 62},   {293, 62}, {261, 62}, {220, 62}, {196, 250}};
  // The colour mode changes only the closing 32000 Hz rest: tunes 1 and 2 have it in mode 0 alone,
  // and tune 3 holds it 93 units or 125. Numbers outside 1 to 4 play nothing.
  const Case cases[] = {
      {0, 1, {{247, 250}, {261, 62}, {293, 187}, {392, 750}, {32000, 62}}},
      {1, 1, {{247, 250}, {261, 62}, {293, 187}, {392, 750}}},
      {0, 2, {{220, 250}, {247, 62}, {261, 750}, {32000, 250}}},
      {1, 2, {{220, 250}, {247, 62}, {261, 750}}},
      {0, 3, {{293, 250}, {329, 62}, {370, 187}, {523, 750}, {32000, 93}}},
      {1, 3, {{293, 250}, {329, 62}, {370, 187}, {523, 750}, {32000, 125}}},
      {0, 4, tune4},
      {1, 4, tune4},
      {0, 0, {}},
      {1, 5, {}},
  };
  for (const Case& c : cases) {
    host.sounds.clear();
    kwizzo::Settings.colourMode = static_cast<std::int16_t>(c.colourMode);
    inProgram([&] { kwizzo::playTune(c.tune); });
    EXPECT_EQ(tones(), c.notes) << "tune " << c.tune << " colour " << c.colourMode;
  }
}

TEST_F(SoundTest, MusicStringsIgnoreCaseAndNeedTheirClosingSlash) {
  inProgram([] { kwizzo::playMusicString("2BNQ0/2cN60/3C"); });
  EXPECT_EQ(tones(), (Notes{{247, 250}, {261, 62}})) << "the last note has no slash and is not played";
  host.sounds.clear();
  // G sharp in octave 3 is 831 Hz, while A flat in octave 2 is 207 Hz, a half tone below that
  // octave's 220 Hz A.
  inProgram([] { kwizzo::playMusicString("3g#q/2a-q/"); });
  EXPECT_EQ(tones(), (Notes{{831, 250}, {207, 250}})) << "a sharp and the flat of A wrap to the octave";
}

TEST_F(SoundTest, DotsLengthenANoteUpToTheLongestTheDriverPlays) {
  // Each dot makes the note half as long again: 10 dots stay within the
  // driver's 16 bits, 11 pass them, and a few hundred pass every real.
  struct Case {
    int dots;
    int units;
  };
  // The undotted note is 1000 units: 1000 * 1.5^10 is 57665, while 1.5^11 gives 86497, held at
  // 65535. With 60 dots the product is also past 32 bits.
  const Case cases[] = {{1, 1500}, {10, 57665}, {11, 65535}, {60, 65535}, {300, 65535}};
  for (const Case& c : cases) {
    host.sounds.clear();
    inProgram([&] { kwizzo::playMusicString("3cn" + std::string(static_cast<std::size_t>(c.dots), '.') + "/"); });
    EXPECT_EQ(tones(), (Notes{{523, c.units}})) << c.dots << " dots";
  }
  host.sounds.clear();
  // The dots come before the length letter here. A limit applied before the quarter was taken
  // would leave 16383 instead of 65535.
  inProgram([] { kwizzo::playMusicString("3c" + std::string(300, '.') + "q/"); });
  EXPECT_EQ(tones(), (Notes{{523, 65535}})) << "a quarter of a length past every real is still the longest";
}

TEST_F(SoundTest, NoiseBurstPlaysTheSame256PitchesThenRests) {
  pc::Nanoseconds start = 0;
  pc::Nanoseconds end = 0;
  inProgram([&] {
    // The clock is read inside the program, right around the burst, so that nothing else counts in
    // the measured time.
    start = pc::machine().now();
    kwizzo::noiseBurst();
    end = pc::machine().now();
  });
  const auto divisors = divisorsWhileOn();
  ASSERT_EQ(divisors.size(), 256u);
  ASSERT_GE(host.speaker.size(), 2u);
  // This write is not among the 256: divisors[0] is the first pitch that follows it.
  EXPECT_EQ(host.speaker[1].divisor, 1193182u / 4096) << "the speaker starts at the top pitch";
  EXPECT_EQ(divisors[0], 1193182u / 530) << "the first random pitch is 530 Hz";
  for (std::size_t i = 0; i < divisors.size(); ++i) {
    // The divisor was cut to a whole number, so the pitch comes back slightly high: 530 Hz gives
    // 2251, which is 530.07 Hz. The bounds admit divisors 292 to 4679.
    const double hz = 1193182.0 / divisors[i];
    EXPECT_GE(hz, 255.0);
    EXPECT_LE(hz, 4100.0);
  }
  EXPECT_EQ(host.speaker.back().gates, 0);
  // 256 pitches of 0.2 ms make 51.2 ms, and a rest of 50 delay units makes 46.3 ms: 97.5 ms in
  // all.
  EXPECT_EQ(end - start, 256 * 200'000 + 50 * 926'000);

  host.speaker.clear();
  inProgram([] { kwizzo::noiseBurst(); });
  EXPECT_EQ(divisorsWhileOn(), divisors) << "every burst is the same";
}

TEST_F(SoundTest, SweepsPlayEveryPitchFromStartToEnd) {
  struct Case {
    std::uint16_t from, to, delay;
    std::size_t pitches;
    pc::Nanoseconds duration;
  };
  // Both ends are played, so 880 to 440 is 441 pitches, and equal ends still give one. A pitch
  // lasts 100'000 ns plus 3'600 for each delay pass after the first: delay 5 gives 114'400 ns.
  for (const Case c : {Case{880, 440, 1, 441, 441 * 100'000}, Case{440, 880, 1, 441, 441 * 100'000},
                       Case{440, 440, 5, 1, 100'000 + 4 * 3'600},
                       Case{500, 250, 8, 251, 251 * (100'000 + 7 * 3'600)}}) {
    host.speaker.clear();
    pc::Nanoseconds took = 0;
    inProgram([&] {
      const auto before = pc::machine().now();
      kwizzo::sweepTone(c.from, c.to, c.delay);
      took = pc::machine().now() - before;
    });
    const auto divisors = divisorsWhileOn();
    ASSERT_EQ(divisors.size(), c.pitches) << c.from << "->" << c.to;
    EXPECT_EQ(divisors.front(), 1193182u / c.from);
    EXPECT_EQ(divisors.back(), 1193182u / c.to);
    EXPECT_EQ(took, c.duration);
    EXPECT_EQ(host.speaker.back().gates, 0) << "the speaker ends off";
  }
}

TEST_F(SoundTest, ToneLastsItsDelayUnitsWithTheSpeakerOn) {
  inProgram([] { kwizzo::playTone(32000, 50); });
  ASSERT_EQ(host.speaker.size(), 3u);
  EXPECT_EQ(host.speaker[0].divisor, 37u) << "32000 Hz: divisor 37, above hearing";
  EXPECT_EQ(host.speaker[1].gates, 3);
  EXPECT_EQ(host.speaker[2].gates, 0);
  // Timed from gates on to gates off: 50 units of 0.926 ms are 46.3 ms.
  EXPECT_EQ(host.speaker[2].at - host.speaker[1].at, 50 * 926'000);
}

TEST_F(SoundTest, EffectsAreTheirFixedSequences) {
  inProgram([] {
    kwizzo::wrongKeySound();
    kwizzo::wrongAnswerSound();
    kwizzo::rightAnswerSound();
  });
  // Two sweeps checked by index and five tones checked through tones() account for all seven, so
  // an extra sound of any kind fails here.
  ASSERT_EQ(host.sounds.size(), 7u);
  const auto& s = host.sounds;
  EXPECT_EQ(std::tuple(s[0].kind, s[0].frequencyHz, s[0].endFrequencyHz, s[0].stepDelayPasses), std::tuple(Kind::Sweep, 880, 440, 1));
  EXPECT_EQ(std::tuple(s[1].kind, s[1].frequencyHz, s[1].endFrequencyHz, s[1].stepDelayPasses), std::tuple(Kind::Sweep, 500, 250, 8));
  EXPECT_EQ(tones(), (Notes{{150, 150}, {4440, 60}, {4940, 60}, {4440, 60}, {4940, 60}}));
}

TEST(SpeakerDriver, DivisorIsTheTruncatedQuotient) {
  EXPECT_EQ(kwizzo::frequencyToDivisor(440), 2711);
  EXPECT_EQ(kwizzo::frequencyToDivisor(32000), 37);
  // 19 Hz is the lowest whole frequency whose divisor fits 16 bits; 18 Hz would need 66287.
  EXPECT_EQ(kwizzo::frequencyToDivisor(19), 62799);
  EXPECT_EQ(kwizzo::frequencyToDivisor(0), 0) << "no division by zero";
}

}  // namespace
