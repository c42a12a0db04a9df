#include "bank_wording.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace bank {

namespace {

struct Word {
  std::string text;  // as written
  std::string key;   // lower case
};

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Runs of letters and digits; "king's" gives "king" and "s", "Jean-Paul" two words.
std::vector<Word> wordsOf(std::string_view text) {
  std::vector<Word> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !isWordCharacter(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && isWordCharacter(text[i])) ++i;
    if (i > start) out.push_back({std::string(text.substr(start, i - start)), lower(text.substr(start, i - start))});
  }
  return out;
}

// Words that say nothing about which answer is right: the little words of
// English and of names ("van", "los"), and the common nouns that name what
// kind of thing an answer is ("the River Nile", "Mexico City", "Peter the
// Great"), which a question may well use for its own purpose.
const std::set<std::string>& commonWords() {
  static const std::set<std::string> words = {
      // little words
      "the", "and", "for", "from", "with", "into", "onto", "over", "under", "after", "before", "than",
      "then", "that", "this", "these", "those", "there", "their", "they", "them", "its", "his", "her",
      "hers", "him", "she", "was", "were", "are", "been", "being", "has", "had", "have", "not", "but",
      "all", "any", "one", "two", "who", "whom", "whose", "what", "which", "where", "when", "why", "how",
      "about", "out", "off", "per", "via", "also", "more", "most", "less", "least", "very", "such",
      "von", "van", "der", "den", "del", "della", "des", "les", "los", "las", "das", "die", "und", "bin",
      "ibn",
      // kinds of things
      "city", "town", "river", "sea", "ocean", "lake", "mount", "mountain", "mountains", "island",
      "islands", "isle", "isles", "desert", "bay", "gulf", "strait", "straits", "cape", "canal", "falls",
      "valley", "peninsula", "coast", "port", "new", "old", "great", "little", "big", "north", "south",
      "east", "west", "northern", "southern", "eastern", "western", "central", "upper", "lower", "saint",
      "king", "queen", "prince", "princess", "emperor", "empress", "lord", "lady", "sir", "war", "wars",
      "battle", "age", "empire", "republic", "kingdom", "united", "state", "states", "people", "language",
      "country", "world", "first", "second", "third", "year", "years", "day", "days", "time", "name",
      "part", "line", "church", "party", "number", "water", "land", "black", "white", "red", "blue",
      "green", "yellow", "gold", "golden",
  };
  return words;
}

std::string withoutPlural(const std::string& word) {
  if (word.size() > 4 && word.compare(word.size() - 3, 3, "ies") == 0) return word.substr(0, word.size() - 3) + "y";
  if (word.size() > 3 && word.back() == 's' && word[word.size() - 2] != 's') return word.substr(0, word.size() - 1);
  return word;
}

// Whether two lower-case words are one word or share a stem: a plural
// ("Incas"), an ending ("Bolivar" and "Bolivia", "Volta" and "voltaic",
// "China" and "Chinese").
bool sameStem(const std::string& a, const std::string& b) {
  if (a == b || withoutPlural(a) == withoutPlural(b)) return true;
  const std::size_t shorter = std::min(a.size(), b.size());
  if (shorter < 4) return false;
  std::size_t common = 0;
  while (common < shorter && a[common] == b[common]) ++common;
  return common >= 4 && common + 2 >= shorter;
}

bool distinctive(const Word& word) {
  return word.key.size() >= 3 && commonWords().count(word.key) == 0;
}

}  // namespace

std::string openingOf(std::string_view question) {
  std::string out;
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < question.size() && count < kOpeningWords) {
    while (i < question.size() && question[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < question.size() && question[i] != ' ') ++i;
    std::string word;
    for (const char c : question.substr(start, i - start)) {
      if (isWordCharacter(c) || c == '\'' || c == '-') word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    while (!word.empty() && !isWordCharacter(word.back())) word.pop_back();
    while (!word.empty() && !isWordCharacter(word.front())) word.erase(word.begin());
    if (word.empty()) continue;
    if (!out.empty()) out += ' ';
    out += word;
    ++count;
  }
  return count == kOpeningWords ? out : std::string();
}

std::vector<Opening> commonOpenings(const std::vector<std::string>& questions, std::size_t atMost) {
  std::vector<Opening> openings;
  std::map<std::string, std::size_t> index;
  for (const std::string& question : questions) {
    const std::string opening = openingOf(question);
    if (opening.empty()) continue;
    const auto [it, fresh] = index.emplace(opening, openings.size());
    if (fresh) openings.push_back({opening, 0});
    ++openings[it->second].count;
  }
  std::stable_sort(openings.begin(), openings.end(),
                   [](const Opening& a, const Opening& b) { return a.count > b.count; });
  openings.erase(std::find_if(openings.begin(), openings.end(), [](const Opening& o) { return o.count < 2; }),
                 openings.end());
  if (openings.size() > atMost) openings.resize(atMost);
  return openings;
}

std::optional<GiveAway> giveAway(std::string_view question, const std::array<std::string, 4>& answers,
                                 int right) {
  if (right < 1 || right > 4) return std::nullopt;
  const std::vector<Word> rightWords = wordsOf(answers[static_cast<std::size_t>(right - 1)]);
  std::vector<Word> wrongWords;
  for (int i = 1; i <= 4; ++i) {
    if (i == right) continue;
    for (Word& w : wordsOf(answers[static_cast<std::size_t>(i - 1)])) wrongWords.push_back(std::move(w));
  }
  for (const Word& asked : wordsOf(question)) {
    if (!distinctive(asked)) continue;
    const bool sharedByAWrongAnswer = std::any_of(wrongWords.begin(), wrongWords.end(),
                                                  [&](const Word& w) { return sameStem(asked.key, w.key); });
    if (sharedByAWrongAnswer) continue;
    for (const Word& answered : rightWords) {
      if (distinctive(answered) && sameStem(asked.key, answered.key)) return GiveAway{asked.text, answered.text};
    }
  }
  return std::nullopt;
}

}  // namespace bank
