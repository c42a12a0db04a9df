#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bank_check.h"
#include "bank_source.h"

// What check finds in a bank that build is making, told against the source:
// "science.txt:57: warning: question 9 asks the same question as question 3",
// with the line of the question's "q:" and its number as the source counts it.
namespace bank {

struct BuildPlaces {
  std::string source;                        // the source file's name
  std::string bank;                          // the bank's, for what belongs to no question
  const std::vector<SourceQuestion>* questions = nullptr;  // the source's questions
  const std::vector<std::size_t>* origin = nullptr;        // the source question of each record
};

// One line for each finding, errors before warnings; a finding that only
// says a repeated question is asked again, which filling the bank does on
// purpose, is left out, and so is a finding that a repeat says again.
std::vector<std::string> findingsInSource(const CheckReport& report, const BuildPlaces& places);

}  // namespace bank
