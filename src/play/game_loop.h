#pragma once

#include <cstdint>

#include "play/quiz_score.h"

namespace kwizzo {

// The state of one game.
struct Game {
  std::int16_t level = 0;       // 1 Novice, 2 Intermediate, 3 Expert
  std::uint16_t tickCount = 0;  // busy-wait count of one countdown step
  QuestionValues questionValues{};
  std::int16_t markerRow = 10;  // row of the last right-answer marker
};

// One game: quizzes of 20 questions until the player quits.
void playGame();

}  // namespace kwizzo
