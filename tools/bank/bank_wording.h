#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Checks on how questions are worded: openings that many questions share,
// questions whose wording already names their right answer or another's, and
// where the two lines of a question break.
namespace bank {

// An opening of five words may begin 8% of a bank, one of four words 10%.
inline constexpr std::size_t kOpeningWords = 5;
inline constexpr double kMostQuestionsPerOpening = 0.08;
inline constexpr std::size_t kShortOpeningWords = 4;
inline constexpr double kMostQuestionsPerShortOpening = 0.10;

struct Opening {
  std::string words;  // lower case, blank-separated
  std::size_t count = 0;
};

// The first `words` words of a question, lower case and without punctuation;
// empty when it has fewer.
std::string openingOf(std::string_view question, std::size_t words = kOpeningWords);

// The openings of `words` words that two or more questions share, most common
// first (ties in order of first use), at most `atMost` of them.
std::vector<Opening> commonOpenings(const std::vector<std::string>& questions, std::size_t atMost,
                                    std::size_t words = kOpeningWords);

struct GiveAway {
  std::string questionWord;  // as the question writes it
  std::string answerWord;    // as the right answer writes it
};

// A word of the question that gives away the right answer (1 = A ... 4 = D):
// it is, or shares its stem with, a distinctive word of the right answer (not
// a little word such as "the" nor a common one such as "river" or "king"),
// and no wrong answer shares it, so it points at the right one alone.
std::optional<GiveAway> giveAway(std::string_view question, const std::array<std::string, 4>& answers,
                                 int right);

// A question as the player reads it: its text and its four answers.
struct QuestionText {
  std::string text;
  std::array<std::string, 4> answers;
  int right = 1;  // 1 = A ... 4 = D
};

struct NamedAnswer {
  std::string answerWord;  // as the right answer writes it
  std::string otherWord;   // as the other question writes it
  int inAnswer = 0;        // 0: in the other question's text; 1 to 4: in its right answer, that one
};

// Whether `other` names the right answer of `asked`: a word of its text or of
// its own right answer is a key word of that right answer, or shares its stem
// as names do ("Italy", "Italian"). The key words are the distinctive ones, or,
// for an answer of common words only ("Island", "Strait"), those. A word that
// the asked question's text or one of its wrong answers also holds points at
// no answer, and so does one offered among the other's wrong answers.
std::optional<NamedAnswer> namesAnswerOf(const QuestionText& asked, const QuestionText& other);

// What is wrong with where a question's two lines break: the first ends on an
// article or a preposition ("the", "of"), a number stands on one line and its
// unit on the other ("1,000 / metres"), or the second line is one word alone.
// Each fault is described in a few words.
std::vector<std::string> lineBreakFaults(std::string_view line1, std::string_view line2);

}  // namespace bank
