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

// The little words of English and of names ("van", "los"): they say nothing
// about which answer is right.
const std::set<std::string>& littleWords() {
  static const std::set<std::string> words = {
      "the", "and", "for", "from", "with", "into", "onto", "over", "under", "after", "before", "than",
      "then", "that", "this", "these", "those", "there", "their", "they", "them", "its", "his", "her",
      "hers", "him", "she", "was", "were", "are", "been", "being", "has", "had", "have", "not", "but",
      "all", "any", "one", "two", "who", "whom", "whose", "what", "which", "where", "when", "why", "how",
      "about", "out", "off", "per", "via", "also", "more", "most", "less", "least", "very", "such",
      "von", "van", "der", "den", "del", "della", "des", "les", "los", "las", "das", "die", "und", "bin",
      "ibn",
  };
  return words;
}

// The common nouns that name what kind of thing an answer is ("the River
// Nile", "Mexico City", "Peter the Great"), which a question may well use for
// its own purpose.
const std::set<std::string>& kindWords() {
  static const std::set<std::string> words = {
      "city", "town", "river", "sea", "ocean", "lake", "mount", "mountain", "mountains", "island",
      "islands", "isle", "isles", "desert", "bay", "gulf", "strait", "straits", "cape", "canal", "falls",
      "valley", "peninsula", "coast", "port", "new", "old", "great", "little", "big", "north", "south",
      "east", "west", "northern", "southern", "eastern", "western", "central", "upper", "lower", "saint",
      "king", "queen", "prince", "princess", "emperor", "empress", "lord", "lady", "sir", "war", "wars",
      "battle", "age", "empire", "republic", "kingdom", "united", "state", "states", "people", "language",
      "country", "world", "first", "second", "third", "year", "years", "day", "days", "time", "name",
      "part", "line", "church", "party", "number", "water", "land", "black", "white", "red", "blue",
      "green", "yellow", "gold", "golden", "word", "words", "house",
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

// sameStem held to names: beside a plural, one word begins the other
// ("Volta", "Voltaic") or they part only at the shorter one's last vowel
// ("China", "Chinese"; "Italy", "Italian"), and the longer goes on by three
// letters at most, so that words that merely begin alike ("Grant", "Granada";
// "Sparta", "sparked"; "France", "Francisco") are not taken for one name.
bool sameName(const std::string& a, const std::string& b) {
  if (!sameStem(a, b)) return false;
  // Compared without a plural's "s", so that "Athens" and "Athenian" or
  // "Paris" and "Parisian" are one name.
  const std::string one = withoutPlural(a);
  const std::string other = withoutPlural(b);
  if (one == other) return true;
  const std::string& shorter = one.size() <= other.size() ? one : other;
  const std::string& longer = one.size() <= other.size() ? other : one;
  std::size_t common = 0;
  while (common < shorter.size() && shorter[common] == longer[common]) ++common;
  if (longer.size() > common + 3) return false;  // "France" and "Francisco"
  if (common == shorter.size()) return true;
  return common + 1 == shorter.size() && std::string_view("aeiouy").find(shorter.back()) != std::string_view::npos;
}

// A number names its answer however short it is: "8" of "8 legs", "1066".
bool isDigits(const std::string& word) {
  return std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool isRomanNumeral(const std::string& word) {
  return word.find_first_not_of("ivxlcdm") == std::string::npos;
}

bool little(const Word& word) { return word.key.size() < 3 || littleWords().count(word.key) != 0; }

bool distinctive(const Word& word) { return !little(word) && kindWords().count(word.key) == 0; }

bool anyShares(const std::vector<Word>& words, const std::string& key) {
  return std::any_of(words.begin(), words.end(), [&](const Word& w) { return sameStem(key, w.key); });
}

bool anySharesName(const std::vector<Word>& words, const std::string& key) {
  return std::any_of(words.begin(), words.end(), [&](const Word& w) { return sameName(key, w.key); });
}

// Where a line may not end when another follows: the articles and the
// prepositions that belong to the words after them.
const std::set<std::string>& danglingWords() {
  static const std::set<std::string> words = {
      "a", "an", "the", "of", "to", "in", "on", "at", "by", "for", "from", "with", "into", "onto", "upon",
      "over", "under", "near", "off", "out", "as", "about", "above", "across", "after", "against", "along",
      "among", "around", "before", "behind", "below", "beneath", "beside", "between", "beyond", "during",
      "inside", "outside", "past", "since", "than", "through", "toward", "towards", "until", "via",
      "within", "without", "per",
  };
  return words;
}

// The units a number goes with, and the eras that follow a year.
const std::set<std::string>& unitWords() {
  static const std::set<std::string> words = {
      "metre", "metres", "meter", "meters", "m", "km", "kilometre", "kilometres", "kilometer", "kilometers",
      "cm", "mm", "mile", "miles", "foot", "feet", "ft", "inch", "inches", "yard", "yards", "kg", "g",
      "gram", "grams", "kilogram", "kilograms", "tonne", "tonnes", "ton", "tons", "pound", "pounds", "lb",
      "litre", "litres", "liter", "liters", "degree", "degrees", "percent", "per", "square", "cubic",
      "acre", "acres", "hectare", "hectares", "knot", "knots", "mph", "kph", "year", "years", "month",
      "months", "week", "weeks", "day", "days", "hour", "hours", "minute", "minutes", "second", "seconds",
      "century", "centuries", "million", "millions", "billion", "billions", "thousand", "thousands",
      "hundred", "hundreds", "bc", "bce", "ad", "ce", "c", "f", "k",
  };
  return words;
}

// A number as a question writes it: digits with thousands commas or a point.
bool isNumber(std::string_view word) {
  if (word.empty() || !std::isdigit(static_cast<unsigned char>(word.front()))) return false;
  return std::all_of(word.begin(), word.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == ',' || c == '.';
  });
}

// The words of a line split at blanks, without the punctuation around them.
std::vector<std::string> bareWords(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    std::string_view word = line.substr(start, i - start);
    while (!word.empty() && !isWordCharacter(word.back())) word.remove_suffix(1);
    while (!word.empty() && !isWordCharacter(word.front())) word.remove_prefix(1);
    if (!word.empty()) out.push_back(lower(word));
  }
  return out;
}

}  // namespace

std::string openingOf(std::string_view question, std::size_t words) {
  std::string out;
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < question.size() && count < words) {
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
  return count == words ? out : std::string();
}

std::vector<Opening> commonOpenings(const std::vector<std::string>& questions, std::size_t atMost,
                                    std::size_t words) {
  std::vector<Opening> openings;
  std::map<std::string, std::size_t> index;
  for (const std::string& question : questions) {
    const std::string opening = openingOf(question, words);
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
    if (anyShares(wrongWords, asked.key)) continue;
    for (const Word& answered : rightWords) {
      if (distinctive(answered) && sameStem(asked.key, answered.key)) return GiveAway{asked.text, answered.text};
    }
  }
  return std::nullopt;
}

std::optional<NamedAnswer> namesAnswerOf(const QuestionText& asked, const QuestionText& other) {
  if (asked.right < 1 || asked.right > 4) return std::nullopt;
  const std::vector<Word> rightWords = wordsOf(asked.answers[static_cast<std::size_t>(asked.right - 1)]);
  // The name in the answer is its last distinctive word or number: "Drake" of
  // "Francis Drake", "Suez" of "Suez Canal", "Henry" of "Henry VIII", "5" of
  // "Stage 5". An answer that is one common word ("Island") is that word.
  std::optional<Word> key;
  for (const Word& w : rightWords) {
    if ((distinctive(w) && !isRomanNumeral(w.key)) || isDigits(w.key)) key = w;
  }
  if (!key) {
    std::vector<Word> plain;
    for (const Word& w : rightWords) {
      if (!little(w)) plain.push_back(w);
    }
    if (plain.size() == 1) key = plain.front();
  }
  if (!key) return std::nullopt;
  std::vector<Word> known = wordsOf(asked.text);
  for (int i = 1; i <= 4; ++i) {
    if (i == asked.right) continue;
    for (Word& w : wordsOf(asked.answers[static_cast<std::size_t>(i - 1)])) known.push_back(std::move(w));
  }
  if (anySharesName(known, key->key)) return std::nullopt;
  for (const int place : {0, other.right}) {
    if (place < 0 || place > 4) continue;
    const std::string& text = place == 0 ? other.text : other.answers[static_cast<std::size_t>(place - 1)];
    for (const Word& w : wordsOf(text)) {
      if ((!little(w) || isDigits(w.key)) && sameName(key->key, w.key)) return NamedAnswer{key->text, w.text, place};
    }
  }
  return std::nullopt;
}

std::vector<std::string> lineBreakFaults(std::string_view line1, std::string_view line2) {
  std::vector<std::string> faults;
  const std::vector<std::string> first = bareWords(line1);
  const std::vector<std::string> second = bareWords(line2);
  if (first.empty() || second.empty()) return faults;
  const std::string& last = first.back();
  const std::string& next = second.front();
  if (danglingWords().count(last) != 0) faults.push_back("the first line ends on \"" + last + "\"");
  const bool numberThenUnit = isNumber(last) && unitWords().count(next) != 0;
  const bool eraThenYear = (last == "ad" || last == "bc") && isNumber(next);
  if (numberThenUnit || eraThenYear) {
    faults.push_back("\"" + last + "\" and \"" + next + "\" stand on different lines");
  }
  if (second.size() == 1) faults.push_back("the second line holds one word alone");
  return faults;
}

}  // namespace bank
