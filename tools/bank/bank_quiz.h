#pragma once

#include <vector>

#include "bank_warning.h"
#include "bank_wording.h"

// Checks on the 20 questions that make one quiz: the game asks them one after
// the other, so none may give away another's answer, and the answers should
// not all look alike.
namespace bank {

// Adds the warnings of every quiz of the bank (records 0 to 19, 20 to 39, ...).
void checkQuizzes(const std::vector<QuestionText>& questions, std::vector<Warning>& warnings);

// Whether a warning is about the questions of one quiz together.
bool aboutAQuiz(WarningKind kind);

}  // namespace bank
