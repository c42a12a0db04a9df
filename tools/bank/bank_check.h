#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bank_warning.h"
#include "bank_wording.h"

namespace bank {

struct BankStats {
  std::size_t records = 0;
  std::array<std::size_t, 4> rightCounts{};  // how often A, B, C, D is right
  std::size_t longestRun = 0;                // the same letter right so many times in a row
  char longestRunLetter = 'A';
  std::size_t longestRunStart = 0;
  std::vector<std::pair<std::size_t, std::size_t>> repeatedAnswerSets;  // record pairs
  std::vector<std::pair<std::size_t, std::size_t>> repeatedQuestions;
  std::size_t longestLine = 0;
  std::size_t longestAnswer = 0;
  std::vector<Opening> commonOpenings;       // the most common openings of five words
  std::vector<Opening> commonShortOpenings;  // and of four
  std::size_t giveAways = 0;            // questions that name their right answer
};

struct CheckReport {
  std::vector<std::string> errors;
  std::vector<Warning> warnings;
  BankStats stats;
};

// Checks a bank file as the game reads it for category 1 to 4. Category 0
// checks a bank whose category is not known (one made from a source that
// check reads): all but its size and its next position.
CheckReport checkBank(const std::vector<std::uint8_t>& bytes, int category);

std::string formatStats(const BankStats& stats);
std::string recordName(std::size_t record);

// A warning as check prints it for a bank: "record 7 (quiz 1, question 8): ...".
std::string warningText(const Warning& warning);

}  // namespace bank
