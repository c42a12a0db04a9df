#pragma once

#include <array>
#include <cstdint>

namespace kwizzo {

// One question of the current quiz, as read from its 153-byte bank record.
struct Question {
  std::array<char, 37> line1{};  // up to 36 characters and the terminating zero
  std::array<char, 37> line2{};
  std::array<std::array<char, 21>, 4> answers{};  // A to D: up to 19 characters each
  std::int16_t correctAnswer = 0;  // 1 = A ... 4 = D
};

extern std::array<Question, 20> QuizQuestions;

// Bank layout and the positions after which a bank starts again at its first record.
inline constexpr std::int32_t kFirstRecord = 30;
inline constexpr std::int32_t kRecordSize = 153;
inline constexpr std::int32_t kWrapLimit = 76500;           // categories 1 to 3
inline constexpr std::int32_t kLastCategoryWrapLimit = 38250;  // category 4

// Reads the next 20 questions of the current category into QuizQuestions and
// writes the advanced position back into the bank file.
void loadQuiz();

}  // namespace kwizzo
