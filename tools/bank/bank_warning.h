#pragma once

#include <cstddef>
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
  std::string message;                // names any other question as recordName does
};

}  // namespace bank
