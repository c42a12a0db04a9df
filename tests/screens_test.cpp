// The monochrome backdrop, its blinking frame and counter spin, the zipper
// prompt, the quiz score and its rank.
#include "game_fixture.h"
#include "play/quiz_score.h"
#include "shell/settings_file.h"
#include "text/game_screen.h"
#include "text/zipper_prompt.h"

namespace {

using kwizzo::HighScore;
using kwizzo::Settings;

// The constructor runs before a test's body, so a test can still change the configuration ahead of
// its first inProgram call, as the colour display test does.
class MonoScreenTest : public kt::GameTest {
 protected:
  MonoScreenTest() { config.colourAdapter = false; }
  // Row r of the screen as code-page-437 bytes.
  std::string bytes(int r) { return row(r); }
};

TEST_F(MonoScreenTest, BackdropDrawsBorderFrameAndCounters) {
  inProgram([] { kwizzo::drawGameScreen(); });
  const std::string solid(80, '\xDB');
  EXPECT_EQ(bytes(0), solid);
  EXPECT_EQ(bytes(1), solid);
  EXPECT_EQ(bytes(20), solid);
  EXPECT_EQ(bytes(24), solid);
  // The pieces fill 80 columns: 3 on the left, 74 inside and 3 on the right. The frame itself
  // therefore stands in columns 2 and 77, which the blinking test looks at.
  EXPECT_EQ(bytes(2), "\xDB \xC9" + std::string(74, '\xCD') + "\xBB \xDB");
  EXPECT_EQ(bytes(10), "\xDB \xBA" + std::string(74, ' ') + "\xBA \xDB");
  EXPECT_EQ(bytes(19), "\xDB \xC8" + std::string(74, '\xCD') + "\xBC \xDB");
  const std::string shade3(3, '\xB2');
  // Counting along this row gives the positions used by the other tests: the left marker is in
  // column 5, the timer's digits in 21 to 23 and the high score's in 64 to 66. The boxes around
  // the digits start at columns 19 and 62.
  EXPECT_EQ(bytes(22), "\xDB" + shade3 + " \x16 " + std::string(4, '\xB2') + "Timer ->\xB3 000 \xB3" +
                           std::string(25, '\xB2') + "Hi-Score ->\xB3 000 \xB3" + std::string(4, '\xB2') +
                           " \x16 " + shade3 + "\xDB");
  EXPECT_EQ(bytes(21).substr(19, 7), "\xDA\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(bytes(23).substr(62, 7), "\xC0\xC4\xC4\xC4\xC4\xC4\xD9");
  const pc::Screen s = screen();
  EXPECT_FALSE(s.cursorShown);
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) ASSERT_EQ(s.attribute(r, c), 7) << r << "," << c;
  }
}

TEST_F(MonoScreenTest, BlinkingTheFrameAndStoppingItRestoresTheBackdrop) {
  pc::Screen before;
  inProgram([&] {
    kwizzo::drawGameScreen();
    before = pc::readScreen(pc::machine());
    kwizzo::redrawPlayFrame(1);
  });
  pc::Screen blinking = screen();
  // 0x87 is the normal attribute 7 with the blink bit 0x80 set.
  EXPECT_EQ(blinking.attribute(2, 2), 0x87);
  EXPECT_EQ(blinking.attribute(10, 77), 0x87);
  EXPECT_EQ(blinking.attribute(22, 5), 0x87) << "the markers blink with the frame";
  EXPECT_EQ(blinking.attribute(22, 7), 7);
  EXPECT_EQ(blinking.attribute(10, 10), 7);
  inProgram([] { kwizzo::redrawPlayFrame(0); });
  const pc::Screen after = screen();
  // The whole screen is compared, not just the frame, so a blink bit left behind anywhere or a
  // character changed on the way fails the test.
  EXPECT_EQ(after.characters, before.characters);
  EXPECT_EQ(after.attributes, before.attributes);
}

TEST_F(MonoScreenTest, CounterSpinSettlesOnTheHighScore) {
  struct Case {
    int highScore;
    std::string field;
  };
  // Scores below 100 are padded with zeros to three digits, while the timer's field ends at 000
  // whatever the high score.
  for (const Case& c : {Case{0, "000"}, Case{7, "007"}, Case{42, "042"}, Case{99, "099"}}) {
    HighScore = static_cast<std::int16_t>(c.highScore);
    inProgram([] {
      kwizzo::drawGameScreen();
      kwizzo::spinCounters(0);
    });
    EXPECT_EQ(row(22, 21, 3), "000");
    EXPECT_EQ(row(22, 64, 3), c.field) << c.highScore;
  }
}

TEST_F(MonoScreenTest, CounterSpinTicksThreePassesWithRisingPitch) {
  pc::Nanoseconds took = 0;
  inProgram([&] {
    kwizzo::drawGameScreen();
    const auto start = pc::machine().now();
    kwizzo::spinCounters(1);
    took = pc::machine().now() - start;
  });
  ASSERT_EQ(host.sounds.size(), 30u);
  // Thirty sounds in three passes make ten a pass. The two ends fit a rise of 1 Hz a sound carried
  // on across the passes: 32000 + 29 = 32029.
  EXPECT_EQ(host.sounds.front().frequencyHz, 32000);
  EXPECT_EQ(host.sounds.back().frequencyHz, 32029);
  EXPECT_EQ(host.sounds.back().durationUnits, 35);
  // A duration unit lasts 926,000 ns, so a tick of 35 units takes 32.41 ms and all thirty take
  // 972.3 ms. Drawing adds nothing to the machine's clock.
  EXPECT_EQ(took, 30 * 35 * 926'000);

  // The sound log carries over between program runs, so it is emptied before the silent run.
  host.sounds.clear();
  inProgram([&] {
    const auto start = pc::machine().now();
    kwizzo::spinCounters(0);
    took = pc::machine().now() - start;
  });
  EXPECT_TRUE(host.sounds.empty());
  EXPECT_EQ(took, 0) << "without sound the spin runs at drawing speed";
}

TEST_F(MonoScreenTest, SpinsAndFrameDoNothingOnTheColourDisplay) {
  config.colourAdapter = true;
  pc::Screen before;
  inProgram([&] {
    kwizzo::drawGameScreen();
    Settings.colourMode = 1;
    before = pc::readScreen(pc::machine());
    kwizzo::redrawPlayFrame(1);
    kwizzo::spinCounters(1);
  });
  EXPECT_TRUE(host.sounds.empty());
  EXPECT_EQ(screen().attributes, before.attributes);
  EXPECT_EQ(screen().characters, before.characters);
}

TEST_F(MonoScreenTest, ZipperPromptEndsAsTheFullPrompt) {
  inProgram([] {
    kwizzo::drawGameScreen();
    kwizzo::ZipperPrompt(1);
  });
  // 9 blanks, 51 characters of text and 14 blanks cover the 74 columns inside the frame, so
  // anything the animation left beside the text would show.
  EXPECT_EQ(row(18, 3, 74), std::string(9, ' ') + "Hit Spacebar to begin, or R to Reconfigure options." +
                                std::string(14, ' '));
  EXPECT_EQ(soundsOf(pc::SoundCall::Kind::Burst), 25u);

  host.sounds.clear();
  pc::Nanoseconds took = 0;
  inProgram([&] {
    const auto start = pc::machine().now();
    kwizzo::ZipperPrompt(0);
    took = pc::machine().now() - start;
  });
  EXPECT_TRUE(host.sounds.empty());
  EXPECT_EQ(took, 25 * 1000 * 15'000) << "25 silent pauses";
}

TEST(QuizScore, LevelFactorsRoundAsTheOriginalDid) {
  struct Case {
    int average;
    int novice, intermediate, expert;
  };
  // The numbers fit factors of 0.8 and 1.2 that fall just short, with the fraction dropped: an
  // average of 10 gives a novice 7, not 8, and an expert 11, not 12. The result stops at 99, as an
  // expert's 98 shows.
  for (const Case c : {Case{0, 0, 0, 0}, Case{5, 3, 5, 5}, Case{6, 4, 6, 7}, Case{10, 7, 10, 11},
                       Case{50, 39, 50, 59}, Case{83, 66, 83, 99}, Case{98, 78, 98, 99}}) {
    kwizzo::QuestionValues values{};
    values.fill(static_cast<std::int16_t>(c.average));
    EXPECT_EQ(kwizzo::quizScore(values, 1), c.novice) << c.average;
    EXPECT_EQ(kwizzo::quizScore(values, 2), c.intermediate) << c.average;
    EXPECT_EQ(kwizzo::quizScore(values, 3), c.expert) << c.average;
  }
  kwizzo::QuestionValues sum999{};
  sum999.fill(50);
  sum999[0] = 49;  // 999 in all: the average is 49
  EXPECT_EQ(kwizzo::quizScore(sum999, 2), 49);
}

TEST(QuizScore, RanksByTheirBoundaries) {
  // Both ends of each band are listed, so a boundary moved by one fails. The texts are all padded
  // to 36 characters.
  const std::pair<int, std::string> cases[] = {
      {99, "  You are a true Master of Kwizzo.  "}, {95, "  You are a true Master of Kwizzo.  "},
      {94, "    That ranks you as a Genius.     "}, {85, "    That ranks you as a Genius.     "},
      {84, "    That ranks you as Very Good.    "}, {65, "    That ranks you as Very Good.    "},
      {64, "    That ranks you as Average.      "}, {45, "    That ranks you as Average.      "},
      {44, "    That ranks you as a Novice.     "}, {30, "    That ranks you as a Novice.     "},
      {29, "    That ranks you below Novice.    "}, {0, "    That ranks you below Novice.    "},
  };
  for (const auto& [score, line] : cases) {
    const kwizzo::Rank rank = kwizzo::rankFor(static_cast<std::int16_t>(score));
    EXPECT_EQ(rank.firstLine, line) << score;
    EXPECT_EQ(rank.secondLine.empty(), score < 95) << score;
  }
}

}  // namespace
