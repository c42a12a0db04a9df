#pragma once

#include <string>
#include <vector>

#include "test_support.h"

namespace kt {

// From the title to the first question: Space at the title, a key for the
// notice, N to the instructions, category 1, Novice, a key to begin.
inline constexpr const char* kToFirstQuestion = "Space\nSpace\nn\n1\nn\nSpace\n";

// Keys for the 20 questions of a quiz that starts at record `firstRecord`:
// question i answered right at countdown step steps[i] (0: left to run out),
// each followed by the key that starts the next question.
std::string quizKeys(const std::vector<int>& steps, std::size_t firstRecord = 0, int tickCount = 4000,
                     int readingCounts = 47500);
std::string quizAtStep(int step, std::size_t firstRecord = 0, int tickCount = 4000, int readingCounts = 47500);

// The letter key of a fixture record's right answer.
std::string rightKey(std::size_t record);

// The standard settings: keys a b c d, monochrome only, sound off, game A:, questions B:.
SettingsText monoSettings();

}  // namespace kt
