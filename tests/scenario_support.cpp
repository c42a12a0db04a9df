/*
 * Builds a quiz's key script, question by question: the keys of a right answer where one is
 * wanted, then Space.
 */
#include "scenario_support.h"

namespace kt {

std::string rightKey(std::size_t record) {
  // Right answers count from 1, so 1 gives "a" and 3 gives "c".
  return std::string(1, static_cast<char>('a' + fixtureRight(record) - 1));
}

std::string quizKeys(const std::vector<int>& steps, std::size_t firstRecord, int tickCount, int readingCounts) {
  std::string keys;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] > 0) keys += answerAtStep(steps[i], rightKey(firstRecord + i), tickCount, readingCounts);
    keys += "Space\n";
  }
  return keys;
}

std::string quizAtStep(int step, std::size_t firstRecord, int tickCount, int readingCounts) {
  return quizKeys(std::vector<int>(20, step), firstRecord, tickCount, readingCounts);
}

SettingsText monoSettings() { return SettingsText{}; }

}  // namespace kt
