/*
 * Turns the 20 values of a finished quiz into a score, a rank text and a result screen. scoreQuiz
 * drives it: quizScore averages and weights the values, rankFor picks the text, and the screen
 * stays up until a key arrives. HighScore is raised before anything is drawn, because the graphics
 * counter animation ends by showing it.
 */
#include "play/quiz_score.h"

#include <string>

#include "config/key_reader.h"
#include "graphics/gfx_library.h"
#include "pc/c_stdio.h"
#include "pc/dos_services.h"
#include "questions/graphics_animations.h"
#include "shell/settings_file.h"
#include "sound/speaker_driver.h"
#include "text/game_screen.h"
#include "text/text_console.h"
#include "text/text_helpers.h"

namespace kwizzo {

namespace {

constexpr std::string_view kScoreLabel = "        Your Score was: ";

}  // namespace

// Both divisions drop the fraction. An average of 50 gives 199 / 5 = 39 at level 1, 50 at level 2
// and 299 / 5 = 59 at level 3. An average of 90 at level 3 gives 107, which the cap brings down to
// 99.
std::int16_t quizScore(const QuestionValues& values, int level) {
  int sum = 0;
  for (const std::int16_t value : values) sum += value;
  const int average = sum / 20;
  int score = average;
  if (level == 1) score = average == 0 ? 0 : (4 * average - 1) / 5;
  if (level == 3) score = average == 0 ? 0 : (6 * average - 1) / 5;
  if (score > 99) score = 99;
  if (score < 0) score = 0;
  return static_cast<std::int16_t>(score);
}

// The limits are tested from the top down, so they must stay in descending order.
Rank rankFor(std::int16_t score) {
  if (score >= 95) {
    return {"  You are a true Master of Kwizzo.  ", "  (not to mention a speed reader).  "};
  }
  if (score >= 85) return {"    That ranks you as a Genius.     ", {}};
  if (score >= 65) return {"    That ranks you as Very Good.    ", {}};
  if (score >= 45) return {"    That ranks you as Average.      ", {}};
  if (score >= 30) return {"    That ranks you as a Novice.     ", {}};
  return {"    That ranks you below Novice.    ", {}};
}

void scoreQuiz(const QuestionValues& values, int level) {
  const std::int16_t score = quizScore(values, level);
  if (score > HighScore) HighScore = score;
  const Rank rank = rankFor(score);
  const bool lowestRank = score < 30;

  if (Settings.soundOn == 1) {
    sweepTone(440, 880, 1);
    sweepTone(440, 880, 1);
  }
  discardWaitingKey();
  drawGameScreen();

  if (Settings.colourMode == 1) {
    gfxTextColours(3, 0);
    gfxTextReady();
    gfxTextAt(10, 3);
    gfxText(kScoreLabel);
    gfxText(pc::cFormat("%d", score));
    gfxTextAt(12, 3);
    gfxText(rank.firstLine);
    if (!rank.secondLine.empty()) {
      gfxTextAt(13, 3);
      gfxText(rank.secondLine);
    }
    spinGraphicsCounters(Settings.soundOn);
    discardWaitingKey();
    getKeyCode();
    return;
  }

  redrawPlayFrame(1);
  printAt(10, 20, 0, kScoreLabel, 7);
  pc::dosWriteStdout(pc::cFormat("%d", score));
  // The lowest rank goes one row lower here; its second line is empty, so row 13 is free.
  printAt(lowestRank ? 13 : 12, 20, 0, rank.firstLine, 7);
  if (!rank.secondLine.empty()) printAt(13, 20, 0, rank.secondLine, 7);
  spinCounters(Settings.soundOn);
  // Keys pressed during the animation are dropped, so that they cannot dismiss the result unread.
  discardWaitingKey();
  getKeyCode();
  redrawPlayFrame(0);
}

}  // namespace kwizzo
