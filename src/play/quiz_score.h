#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kwizzo {

using QuestionValues = std::array<std::int16_t, 20>;

// The quiz score, 0 to 99: the average of the 20 values weighted by the level
// (0.8 Novice, 1.0 Intermediate, 1.2 Expert), rounded as the original did.
std::int16_t quizScore(const QuestionValues& values, int level);

struct Rank {
  std::string_view firstLine;
  std::string_view secondLine;  // empty but for the top rank
};
Rank rankFor(std::int16_t score);

// Scores a finished quiz, raises HighScore, shows the score and rank and
// spins the counters; returns once the player has pressed a key.
void scoreQuiz(const QuestionValues& values, int level);

}  // namespace kwizzo
