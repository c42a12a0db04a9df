// The countdown of one question and the judging of its keys.
#include <map>

#include "config/key_names.h"
#include "game_fixture.h"
#include "questions/countdown.h"
#include "shell/settings_file.h"
#include "text/game_screen.h"

namespace {

// Hands in keys at set virtual times while the countdown runs.
class TimedKeysHost : public kt::RecordingHost {
 public:
  // Hands in every key that has come due, because one advance of the clock may pass several times
  // at once. An entry is erased as soon as it is pressed, so no key arrives twice.
  void timeAdvanced(pc::Machine& machine) override {
    while (!timed.empty() && timed.begin()->first <= machine.now()) {
      machine.pressKey(timed.begin()->second);
      timed.erase(timed.begin());
    }
  }
  // Sorted by absolute virtual time. Entries with equal times keep the order they were added in,
  // so two keys for one step arrive as the case lists them.
  std::multimap<pc::Nanoseconds, std::uint16_t> timed;
};

// Steps count from 1. The word is a BIOS key word, with the scan code in the high byte and the
// character in the low one.
struct KeyAt {
  int step;
  std::uint16_t word;
};

class CountdownTest : public kt::GameTest {
 protected:
  CountdownTest() {
    config.colourAdapter = false;
    kwizzo::ExpectedKeys[0] = 0x1E61;  // a
  }

  // Runs question 0's countdown at Novice speed with sound off; keys arrive
  // just before the poll of their step.
  std::int16_t countdown(const std::vector<KeyAt>& keys) {
    std::int16_t kept = -1;
    pc::runProgram(machine(), timedHost, &timedHost, [&] {
      kwizzo::drawGameScreen();
      // Taken after the screen is drawn, so the time spent drawing does not shift the keys.
      const pc::Nanoseconds start = pc::machine().now();
      for (const KeyAt& k : keys) {
        // A step waits 90 ms, polls, then pauses 15 ms. The poll of step 2 is therefore at 2 * 90
        // + 1 * 15 = 195 ms, and its key arrives at 194 ms.
        const pc::Nanoseconds poll = start + k.step * 90 * pc::kMillisecond + (k.step - 1) * 15 * pc::kMillisecond;
        timedHost.timed.emplace(poll - pc::kMillisecond, k.word);
      }
      kept = kwizzo::runCountdown(0, 4000);
      return 0;
    });
    return kept;
  }
  std::string timerField() { return row(22, 21, 3); }

  TimedKeysHost timedHost;
};

TEST_F(CountdownTest, OutcomesOfTheKeysTaken) {
  constexpr std::uint16_t a = 0x1E61, b = 0x3062, shiftA = 0x1E41, esc = 0x011B, enter = 0x1C0D;
  struct Case {
    const char* what;
    std::vector<KeyAt> keys;
    int kept;
    const char* shown;
    int awaiting = 0;  // still 1 when the time simply ran out
  };
  // At step s the timer shows 100 - s, and a right key keeps one less. A wrong key takes off 20:
  // at step 65 the timer goes from 35 to 15, so step 75 shows 5 and keeps 4. One key is taken per
  // poll, so of two keys handed in at step 1 the second counts at step 2: 99 to 79, 78 to 58, then
  // 50 at step 10.
  const Case cases[] = {
      {"right key at the first step", {{1, a}}, 98, "099"},
      {"no key at all", {}, 0, "000", 1},
      {"wrong at 35, then right at 5", {{65, b}, {75, a}}, 4, "005"},
      {"wrong at 35, again at 10", {{65, b}, {70, b}}, 0, "000"},
      {"wrong at 21 runs out", {{79, b}}, 0, "000", 1},
      {"wrong at 20 runs out", {{80, esc}}, 0, "000"},
      {"two quick wrong keys cost 40 over two steps", {{1, b}, {1, enter}, {10, a}}, 49, "050"},
      {"Shift-a is a wrong key", {{1, shiftA}, {2, a}}, 77, "078"},
      {"Ctrl-End keeps t - 1", {{3, 0x7500}}, 96, "097"},
  };
  for (const Case& c : cases) {
    kwizzo::QuitRequested = 0;
    EXPECT_EQ(countdown(c.keys), c.kept) << c.what;
    EXPECT_EQ(timerField(), c.shown) << c.what;
    EXPECT_EQ(kwizzo::AwaitingAnswer, c.awaiting) << c.what;
    // The size is tested first because one case has no keys to index.
    EXPECT_EQ(kwizzo::QuitRequested, c.keys.size() == 1 && c.keys[0].word == 0x7500) << c.what;
  }
}

TEST_F(CountdownTest, AnUnansweredQuestionTakesItsNinetyNineSteps) {
  pc::Nanoseconds took = 0;
  pc::runProgram(machine(), timedHost, &timedHost, [&] {
    const auto start = pc::machine().now();
    kwizzo::runCountdown(0, 4000);
    took = pc::machine().now() - start;
    return 0;
  });
  EXPECT_EQ(took, 99 * (6000 + 1000) * 15 * pc::kMicrosecond) << "sound off: 1.5 times the count, then a silent pause";

  kwizzo::Settings.soundOn = 1;
  host.sounds.clear();
  pc::runProgram(machine(), host, &host, [&] {
    const auto start = pc::machine().now();
    kwizzo::runCountdown(0, 2000);
    took = pc::machine().now() - start;
    return 0;
  });
  // With sound on the count is not stretched, and a tick of 50 units of 926 microseconds replaces
  // the silent pause: 30 + 46.3 = 76.3 ms a step.
  EXPECT_EQ(took, 99 * (2000 * 15 * pc::kMicrosecond + 50 * 926 * pc::kMicrosecond));
  ASSERT_EQ(host.sounds.size(), 99u);
  EXPECT_EQ(host.sounds[0].frequencyHz, 32000);
  EXPECT_EQ(host.sounds[0].durationUnits, 50);
}

TEST_F(CountdownTest, TheRightAnswerSoundsEvenWithSoundOff) {
  countdown({{1, 0x3062}, {2, 0x1E61}});
  const auto& sounds = timedHost.sounds;
  ASSERT_EQ(sounds.size(), 4u) << "no ticks, no wrong-answer sound";
  for (const auto& s : sounds) EXPECT_TRUE(s.frequencyHz == 4440 || s.frequencyHz == 4940);
}

TEST_F(CountdownTest, MainRowMinusAnswersForAMinusKey) {
  kwizzo::ExpectedKeys[0] = 0x4A2D;
  // Both words carry the character 2D and differ only in the scan code, 0C against 4A.
  EXPECT_EQ(countdown({{1, 0x0C2D}}), 98);
  EXPECT_EQ(countdown({{1, 0x4A2D}}), 98);
}

}  // namespace
