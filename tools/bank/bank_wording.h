#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Checks on how questions are worded: openings that many questions share, and
// questions whose wording already names their right answer.
namespace bank {

inline constexpr std::size_t kOpeningWords = 5;
inline constexpr double kMostQuestionsPerOpening = 0.08;  // of a bank

struct Opening {
  std::string words;  // lower case, blank-separated
  std::size_t count = 0;
};

// The first five words of a question, lower case and without punctuation;
// empty when it has fewer.
std::string openingOf(std::string_view question);

// The openings that two or more questions share, most common first (ties in
// order of first use), at most `atMost` of them.
std::vector<Opening> commonOpenings(const std::vector<std::string>& questions, std::size_t atMost);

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

}  // namespace bank
