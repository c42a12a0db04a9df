/*
 * Compares the questions within each quiz of 20 and adds a warning for each clash it finds. The
 * bank is cut into quizzes by index alone, so the list must hold one entry per record, in order,
 * even for a record with an invalid right answer. For each quiz it first looks at the answers
 * within one question, then at the letters of the whole quiz, then at pairs of questions. Warnings
 * are appended, and those already in the list stay.
 */
#include "bank_quiz.h"

#include <algorithm>
#include <cctype>

#include "bank_check.h"
#include "bank_format.h"

namespace bank {

namespace {

// Trims blanks at both ends, so answers that differ only in case or outer blanks are equal.
std::string normalised(std::string_view text) {
  std::string out;
  for (const char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

char letterOf(int answer) { return static_cast<char>('A' + answer - 1); }

bool hasRight(const QuestionText& q) { return q.right >= 1 && q.right <= 4; }

// Call it only after hasRight: a right answer of 0 would index before the first element.
const std::string& rightAnswer(const QuestionText& q) { return q.answers[static_cast<std::size_t>(q.right - 1)]; }

void checkAnswersOfOne(const QuestionText& q, std::size_t record, std::vector<Warning>& warnings) {
  for (int a = 1; a <= 4; ++a) {
    // Starting at a + 1 takes each pair once; three equal answers still give three warnings, one
    // per pair.
    for (int b = a + 1; b <= 4; ++b) {
      const std::string text = normalised(q.answers[static_cast<std::size_t>(a - 1)]);
      // Blank answers are not compared, or two of them would count as a repeated answer.
      if (!text.empty() && text == normalised(q.answers[static_cast<std::size_t>(b - 1)])) {
        warnings.push_back({WarningKind::kAnswerTwice, record,
                            std::string("answers ") + letterOf(a) + " and " + letterOf(b) + " both read \"" +
                                q.answers[static_cast<std::size_t>(a - 1)] + "\""});
      }
    }
  }
}

void checkOneQuiz(const std::vector<QuestionText>& questions, std::size_t start, std::size_t end,
                  std::vector<Warning>& warnings) {
  for (std::size_t k = start; k < end; ++k) checkAnswersOfOne(questions[k], k, warnings);

  // A shorter quiz at the end of the bank is left out, as the message speaks of all 20. The first
  // question must have a valid answer, or a quiz of nothing but zeros would pass as one letter.
  if (end - start == static_cast<std::size_t>(kQuizLength) && hasRight(questions[start])) {
    const int letter = questions[start].right;
    const bool allAlike = std::all_of(questions.begin() + static_cast<std::ptrdiff_t>(start),
                                      questions.begin() + static_cast<std::ptrdiff_t>(end),
                                      [&](const QuestionText& q) { return q.right == letter; });
    if (allAlike) {
      warnings.push_back({WarningKind::kOneLetterQuiz, start,
                          std::string("all 20 right answers of this quiz are ") + letterOf(letter)});
    }
  }

  for (std::size_t i = start; i < end; ++i) {
    if (!hasRight(questions[i])) continue;
    const std::string answer = normalised(rightAnswer(questions[i]));
    // Both orders of a pair are tried, because question j can give away the answer of i without
    // the reverse being true.
    for (std::size_t j = start; j < end; ++j) {
      if (j == i || !hasRight(questions[j])) continue;
      // A question asked twice is one finding of its own, not one of its answer.
      if (normalised(questions[j].text) == normalised(questions[i].text)) continue;
      if (normalised(rightAnswer(questions[j])) == answer) {
        // Reported once, at the later of the two.
        if (j < i) {
          // With the same right answer in records 3 and 11, only record 11 gets the warning, and
          // it names record 3.
          warnings.push_back({WarningKind::kRightAnswerTwice, i,
                              "its right answer \"" + rightAnswer(questions[i]) + "\" is also the right answer of " +
                                  recordName(j)});
        }
        // Equal answers end the comparison here in both orders, so the pair is not reported a
        // second time as one giving away the other.
        continue;
      }
      const auto named = namesAnswerOf(questions[i], questions[j]);
      if (!named) continue;
      // 0 stands for the question's text, any other value for the number of an answer.
      const std::string where =
          named->inAnswer == 0 ? "its text" : std::string("its right answer ") + letterOf(named->inAnswer);
      warnings.push_back({WarningKind::kAnsweredByAnother, i,
                          "its right answer \"" + rightAnswer(questions[i]) + "\" is given away by " + recordName(j) +
                              ": \"" + named->otherWord + "\" in " + where});
    }
  }
}

}  // namespace

bool aboutAQuiz(WarningKind kind) {
  return kind == WarningKind::kAnsweredByAnother || kind == WarningKind::kRightAnswerTwice ||
         kind == WarningKind::kOneLetterQuiz;
}

void checkQuizzes(const std::vector<QuestionText>& questions, std::vector<Warning>& warnings) {
  const auto quiz = static_cast<std::size_t>(kQuizLength);
  for (std::size_t start = 0; start < questions.size(); start += quiz) {
    // With 45 questions the ranges are 0 to 19, 20 to 39 and 40 to 44; the end is cut to the
    // list's size.
    checkOneQuiz(questions, start, std::min(start + quiz, questions.size()), warnings);
  }
}

}  // namespace bank
