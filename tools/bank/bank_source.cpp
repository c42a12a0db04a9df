/*
 * Translates between the text form of a question bank and the bank itself. Going in, each line is
 * cleaned of characters that cannot be shown and split into key and text; a "q:" line closes the
 * question before it and opens the next, whose fields are gathered until it is closed in turn.
 * Errors are collected with their line numbers and reading goes on, so the resulting bank is fit
 * for use only when there are none. Going out, the same wrapping routine decides whether a line
 * break must be written down, which ties the two directions together.
 */
#include "bank_source.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>

namespace bank {

namespace {

// Returns a view into the text it is given. The casts matter, since isspace is undefined for
// negative values.
std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : text) {
    // Only blanks separate words, and a run of them counts as one, so joining the words again
    // gives single spacing.
    if (c == ' ') {
      if (!word.empty()) out.push_back(std::move(word));
      // A moved-from string has no certain content, so it is emptied before the next word.
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// Joins the parts from "from" up to but not including "to"; an empty range gives an empty text.
std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out += ' ';
    out += parts[i];
  }
  return out;
}

// The length of the UTF-8 character at the start of the text and its code;
// no code for a byte that does not begin a well-formed character.
std::pair<std::size_t, std::optional<char32_t>> utf8Character(std::string_view text) {
  // The text must not be empty.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) return {1, lead};
  // Leads 0xC0 and 0xC1 are left out because they could only begin a needlessly long form of an
  // ASCII character. For the bytes C3 A9, the lead gives 3 and the loop below (3 << 6) | 0x29 =
  // 0xE9.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    // A bad byte has length 1, so the caller moves on by one byte and may find a sound character
    // right after it.
    return {1, std::nullopt};
  }
  if (text.size() < length) return {1, std::nullopt};
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0u) != 0x80u) return {1, std::nullopt};
    code = (code << 6) | (next & 0x3Fu);
  }
  // Refuses codes written with more bytes than they need, such as E0 80 80 for 0, along with the
  // surrogates and anything above the last Unicode code.
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {1, std::nullopt};
  return {length, code};
}

// The question being read, field by field.
struct Pending {
  // The line of the "q:" itself, used for errors about fields that never came.
  int line = 0;
  std::map<std::string, std::pair<std::string, int>> fields;  // key -> text, line
};

}  // namespace

std::vector<ForeignCharacter> foreignCharacters(std::string_view line) {
  std::vector<ForeignCharacter> out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < line.size();) {
    // Columns count characters and bytes count bytes: in "é ü" the second foreign character is at
    // column 3 but byte 3 from 0, as the first one takes two bytes.
    ++column;
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 32 && c <= 126) {
      ++i;
      continue;
    }
    const auto [length, code] = utf8Character(line.substr(i));
    ForeignCharacter bad{column, i, length, {}};
    char text[64];
    if (!code) {
      // Each byte that is not UTF-8 becomes an entry of its own, named by its value since there is
      // no character to show.
      std::snprintf(text, sizeof text, "the byte 0x%02X, which is not UTF-8 text", c);
      bad.name = text;
    } else if (*code == '\t') {
      bad.name = "a tab";
    } else if (*code < 32 || *code == 127) {
      std::snprintf(text, sizeof text, "the control character with code %u", static_cast<unsigned>(*code));
      bad.name = text;
    } else {
      std::snprintf(text, sizeof text, " (U+%04X)", static_cast<unsigned>(*code));
      bad.name = "'" + std::string(line.substr(i, length)) + "'" + text;
    }
    out.push_back(std::move(bad));
    i += length;
  }
  return out;
}

std::optional<std::pair<std::string, std::string>> wrapQuestion(std::string_view text) {
  // A bar sets the line break by hand. Each side must then fit its line as it stands, and a second
  // bar makes the text invalid.
  if (const auto bar = text.find('|'); bar != std::string_view::npos) {
    if (text.find('|', bar + 1) != std::string_view::npos) return std::nullopt;
    const auto head = words(text.substr(0, bar));
    const auto rest = words(text.substr(bar + 1));
    std::string first = join(head, 0, head.size());
    std::string second = join(rest, 0, rest.size());
    if (first.size() > kLineWidth || second.size() > kLineWidth) return std::nullopt;
    return std::pair{first, second};
  }
  const auto parts = words(text);
  std::size_t split = 0;
  std::size_t length = 0;
  while (split < parts.size()) {
    const std::size_t next = length + (split > 0 ? 1 : 0) + parts[split].size();
    if (next > kLineWidth) break;
    length = next;
    ++split;
  }
  std::string first = join(parts, 0, split);
  std::string second = join(parts, split, parts.size());
  // No split means there was no word, or a first word longer than a line; words are never broken.
  if (split == 0 || second.size() > kLineWidth) return std::nullopt;
  return std::pair{first, second};
}

CompiledSource compileSource(std::string_view text) {
  CompiledSource out;
  std::optional<Pending> pending;
  bool haveTitle = false;
  const auto error = [&](int line, std::string message) {
    out.errors.push_back({line, std::move(message)});
  };

  const auto finishQuestion = [&]() {
    if (!pending) return;
    const Pending p = *pending;
    // Emptied before any check, so closing twice, or at the end of a source without questions,
    // does nothing.
    pending.reset();
    // The count includes questions that failed, as each leaves an empty record behind.
    const int number = static_cast<int>(out.bank.records.size()) + 1;
    const std::string where = "question " + std::to_string(number);
    Record record;
    bool ok = true;
    const auto field = [&](const std::string& key) -> const std::pair<std::string, int>* {
      const auto it = p.fields.find(key);
      return it == p.fields.end() ? nullptr : &it->second;
    };
    // Safe to follow without a test, because a pending question is created together with its "q"
    // field.
    const auto& q = *field("q");
    if (q.first.empty()) {
      error(q.second, where + " has no text");
      ok = false;
    } else if (const auto lines = wrapQuestion(q.first)) {
      record.line1 = lines->first;
      record.line2 = lines->second;
      // The first line is empty when the text begins with a bar. The test looks at the wrapped
      // line, where leading blanks are gone and a digit would stand right after the preceding byte
      // of the file.
      const char first = record.line1.empty() ? ' ' : record.line1[0];
      if (std::isdigit(static_cast<unsigned char>(first)) || first == '+' || first == '-') {
        error(q.second, where + " begins with '" + std::string(1, first) +
                            "': the game would read it as part of the right-answer digit "
                            "before it; begin with a word");
        ok = false;
      }
    } else {
      error(q.second, where + " does not fit in two lines of 36 characters");
      ok = false;
    }
    for (int i = 0; i < 4; ++i) {
      const std::string key(1, static_cast<char>('a' + i));
      const auto* answer = field(key);
      const std::string label = "answer " + std::string(1, static_cast<char>('A' + i));
      if (answer == nullptr || answer->first.empty()) {
        // An answer given without text is reported at its own line, one that is absent at the line
        // of its question.
        error(answer ? answer->second : p.line, where + " has no " + label);
        ok = false;
      } else if (answer->first.size() > kAnswerWidth) {
        error(answer->second, where + ": " + label + " has " +
                                  std::to_string(answer->first.size()) +
                                  " characters; at most 19 fit");
        ok = false;
      } else {
        record.answers[static_cast<std::size_t>(i)] = answer->first;
      }
    }
    const auto* right = field("right");
    if (right == nullptr) {
      error(p.line, where + " has no 'right:' line");
      ok = false;
    } else {
      const std::string letter = lower(right->first);
      if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'd') {
        error(right->second, where + ": 'right:' takes a letter from a to d, not '" +
                                 right->first + "'");
        ok = false;
      } else {
        // The letters become 1 to 4, so 'c' is stored as 3.
        record.right = letter[0] - 'a' + 1;
      }
    }
    SourceQuestion info;
    info.line = p.line;
    // A level is optional; without one the field keeps its initial value and no error is given.
    if (const auto* level = field("level")) {
      info.level = lower(level->first);
      if (info.level != "easy" && info.level != "medium" && info.level != "hard") {
        error(level->second, where + ": 'level:' takes easy, medium or hard");
        ok = false;
      }
    }
    if (ok) {
      // Records and question details grow together on both branches, so an index means the same
      // question in each list.
      out.bank.records.push_back(std::move(record));
      out.questions.push_back(info);
    } else {
      // Keep the numbering of later questions right.
      out.bank.records.emplace_back();
      out.questions.push_back(info);
    }
  };

  // A byte-order mark, which some editors put at the start of a UTF-8 file,
  // is no character of the text.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    // Without a line feed, end is npos and the rest of the text is the last line.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Comment lines are skipped before the search for foreign characters, so they may hold any
    // text.
    if (trim(line).empty() || trim(line).front() == '#') continue;
    // Each character the game cannot show is named where it stands; the line is
    // then read with a '?' in its place, so that the rest of the source is
    // still checked as it is meant.
    std::string cleaned;
    // The first byte not yet copied; each foreign character moves it past its whole length, so no
    // part of one reaches the cleaned line.
    std::size_t copied = 0;
    for (const ForeignCharacter& bad : foreignCharacters(line)) {
      cleaned.append(line.substr(copied, bad.byte - copied));
      copied = bad.byte + bad.length;
      // Whitespace such as a tab counts as harmless when nothing but whitespace lies before or
      // after it. Between two words it becomes a '?' and an error.
      const bool blankAtAnEnd = std::isspace(static_cast<unsigned char>(line[bad.byte])) &&
                                (trim(line.substr(0, bad.byte)).empty() || trim(line.substr(copied)).empty());
      if (blankAtAnEnd) continue;  // a tab before or after the text does no harm
      cleaned += '?';
      error(lineNumber, "character " + std::to_string(bad.column) + " is " + bad.name +
                            ": only printable ASCII characters (codes 32 to 126) can be shown");
    }
    cleaned.append(line.substr(copied));
    // A view into the cleaned line, which lives until the end of this turn of the loop; key and
    // value are copied out as strings.
    const std::string_view content = trim(cleaned);
    // Only the first colon divides the line, so "q: What does 2:1 mean?" keeps the second in its
    // text.
    const auto colon = content.find(':');
    if (colon == std::string_view::npos) {
      error(lineNumber, "expected 'key: text', as in 'q: Which planet...'");
      continue;
    }
    // In lower case, so "Q:" and "Right :" are accepted too.
    const std::string key = lower(trim(content.substr(0, colon)));
    const std::string value(trim(content.substr(colon + 1)));
    if (key == "title") {
      if (haveTitle || pending || !out.bank.records.empty()) {
        error(lineNumber, "the title comes once, before the first question");
      } else if (value.size() > kTitleWidth) {
        error(lineNumber, "the title has " + std::to_string(value.size()) +
                              " characters; at most 20 fit");
      }
      // Set even after an error, so that a title that is too long or misplaced does not also count
      // as missing at the end.
      haveTitle = true;
      out.bank.title = value.substr(0, kTitleWidth);
      continue;
    }
    if (key == "q") {
      // The question before must be stored first, since the new one takes its place in pending.
      finishQuestion();
      pending = Pending{lineNumber, {}};
      pending->fields["q"] = {value, lineNumber};
      continue;
    }
    if (key != "a" && key != "b" && key != "c" && key != "d" && key != "right" && key != "level") {
      error(lineNumber, "unknown key '" + key + "'; the keys are title, q, a, b, c, d, right, level");
      continue;
    }
    if (!pending) {
      error(lineNumber, "'" + key + ":' comes before any 'q:' line");
      continue;
    }
    // The first line with a key keeps its value; a second one is reported and dropped.
    if (pending->fields.count(key) != 0) {
      error(lineNumber, "this question has a second '" + key + ":' line");
      continue;
    }
    pending->fields[key] = {value, lineNumber};
  }
  // The last question has no "q:" after it to close it.
  finishQuestion();
  if (!haveTitle) error(0, "the source has no 'title:' line");
  if (out.bank.records.empty()) error(0, "the source has no questions");
  return out;
}

// Writes a title and then each question with its answers, without levels, as a bank holds none.
std::string toSource(const Bank& bank) {
  std::ostringstream out;
  out << "title: " << trimRight(bank.title) << "\n";
  for (const Record& r : bank.records) {
    const std::string first = trimRight(r.line1);
    const std::string second = trimRight(r.line2);
    std::string joined = second.empty() ? first : first + " " + second;
    const auto wrapped = wrapQuestion(joined);
    // The break is written only when wrapping would not find it again: "What is" and "the
    // capital?" would fit on one line, so they become "What is | the capital?".
    if (!wrapped || wrapped->first != first || wrapped->second != second) {
      joined = first + " | " + second;
    }
    out << "\nq: " << joined << "\n";
    for (std::size_t i = 0; i < 4; ++i) {
      out << static_cast<char>('a' + i) << ": " << trimRight(r.answers[i]) << "\n";
    }
    // Needs a right answer of 1 to 4, which gives 'a' to 'd'.
    out << "right: " << static_cast<char>('a' + r.right - 1) << "\n";
  }
  return out.str();
}

}  // namespace bank
