#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// What check has to say to the person who edits a bank, beside its errors.
namespace bank {

enum class WarningKind {
  kBlankTitle,
  kTwentiethCharacter,
  kGiveAway,           // a question names its own right answer
  kAnsweredByAnother,  // another question of the quiz names it
  kRightAnswerTwice,   // two questions of a quiz have one right answer
  kOneLetterQuiz,      // every right answer of a quiz is the same letter
  kAnswerTwice,        // two answers of one question read the same
  kLineBreak,          // a question's lines break in an awkward place
  kCommonOpening,
  kRepeatedQuestion,
};

struct Warning {
  WarningKind kind;
  std::optional<std::size_t> record;  // the question it stands at, if any
  std::string message;                // names any other question through a RecordNamer
};

// How a warning names a question: "record 7 (quiz 1, question 8)" in a bank,
// its line and place in a source.
using RecordNamer = std::function<std::string(std::size_t record)>;

}  // namespace bank
