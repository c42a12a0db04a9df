/*
 * Checks the raw bytes of a bank and gathers what it finds in one report of errors, warnings and
 * statistics. A fault never ends the check: size, title and position come first, then one pass
 * over the whole records, so a single run shows the faults of the whole bank. That pass also
 * stores each question's text and answers in record order, because the checks on quizzes and on
 * openings can run only once the loop is done. The record helpers of the format code cut the bytes
 * into fields, and the statistics are turned into text separately, from the finished report.
 */
#include "bank_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

#include "bank_format.h"
#include "bank_quiz.h"

namespace bank {

namespace {

// Expects 1 to 4, so 3 gives "C"; checkBank calls it only for a category in that range.
std::string letterName(int category) { return std::string(1, static_cast<char>('A' + category - 1)); }

// The first byte that the game could not show or that would end its reading early.
std::optional<std::pair<std::size_t, unsigned char>> badByte(std::string_view field) {
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Where char is signed, a byte such as 0xE9 would be negative; as unsigned it is 233 and is
    // later printed as 0xE9.
    const auto c = static_cast<unsigned char>(field[i]);
    if (c < 32 || c > 126) return std::pair{i, c};
  }
  return std::nullopt;
}

std::string describe(unsigned char c) {
  // The longest text made here has 43 characters and its ending zero, so 48 bytes hold it.
  char text[48];
  if (c == '\n') return "a line feed, which ends the text there";
  if (c == '\r') return "a carriage return";
  if (c == 0x1A) return "a Ctrl-Z, which ends the whole bank there";
  if (c == 0) return "a zero byte, which ends the text there";
  std::snprintf(text, sizeof text, "the byte 0x%02X, which is not printable ASCII", c);
  return text;
}

// The position as the game reads it: blanks, a sign and up to 10 characters.
std::optional<std::int64_t> readPosition(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  // The sign is stepped over as it is read, so at most one is accepted: "+-5" fails the digit test
  // below.
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  // Blanks alone, or a sign with no digit after it, are no number, which differs from a position
  // of 0.
  if (i == field.size() || !std::isdigit(static_cast<unsigned char>(field[i]))) return std::nullopt;
  std::int64_t value = 0;
  // Reading stops at the first byte that is no digit, so "0000000183" gives 183 and "12AB" gives
  // 12. The field has at most 10 characters, so the value cannot overflow 64 bits.
  for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i) {
    value = value * 10 + (field[i] - '0');
  }
  return negative ? -value : value;
}

std::string percent(std::size_t part, std::size_t whole) {
  char text[32];
  // With a whole of 0 the result is "0.0%" rather than a division by zero; 1 of 3 gives "33.3%".
  std::snprintf(text, sizeof text, "%.1f%%", whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

// Makes texts comparable whatever their case and padding. Blanks at the front stay and still count
// as a difference.
std::string normalised(std::string_view text) {
  std::string out = trimRight(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Records count from 0, quizzes and questions from 1: record 27 is 27 / 20 + 1 = quiz 2 and 27 %
// 20 + 1 = question 8.
std::string recordName(std::size_t record) {
  return "record " + std::to_string(record) + " (quiz " + std::to_string(record / kQuizLength + 1) +
         ", question " + std::to_string(record % kQuizLength + 1) + ")";
}

std::string warningText(const Warning& warning) {
  // A warning without a record concerns the whole bank, or names its records in the message
  // itself, so it gets no prefix.
  return warning.record ? recordName(*warning.record) + ": " + warning.message : warning.message;
}

CheckReport checkBank(const std::vector<std::uint8_t>& bytes, int category) {
  CheckReport report;
  auto& errors = report.errors;
  // False for category 0 and for any number outside 1 to 4. It guards each use of a size, a limit
  // or a letter that depends on the category.
  const bool sized = category >= 1 && category <= 4;
  const std::size_t records = wholeRecords(bytes);
  // Without a known category the file's own count stands in, so nothing is measured against a size
  // that was never given.
  const std::size_t wanted = sized ? recordsFor(category) : records;
  const auto warn = [&](WarningKind kind, std::optional<std::size_t> record, std::string message) {
    report.warnings.push_back({kind, record, std::move(message)});
  };
  // The check goes on even here: the field readers return short or empty views, and with no whole
  // record the loop below does not run.
  if (bytes.size() < kFirstRecord) {
    errors.push_back("the file has " + std::to_string(bytes.size()) +
                     " bytes: too short for a title and a position");
  } else if (sized && bytes.size() != fileSizeFor(category)) {
    std::string message = "the file has " + std::to_string(bytes.size()) + " bytes (" +
                          std::to_string(records) + " records";
    // A file of 346 bytes has 316 after the header, which is 2 records of 153 and 10 bytes of a
    // third.
    if ((bytes.size() - kFirstRecord) % kRecordSize != 0) message += " and part of another";
    message += "); a bank of category " + letterName(category) + " holds " +
               std::to_string(wanted) + " records, " + std::to_string(fileSizeFor(category)) +
               " bytes";
    errors.push_back(message);
  }

  const std::string_view title = rawTitle(bytes);
  // A title with a bad byte is not also tested for being blank. An empty view means an empty file,
  // which already has its size error.
  if (const auto bad = badByte(title)) {
    errors.push_back("the title holds " + describe(bad->second));
  } else if (trimRight(title).empty() && !title.empty()) {
    warn(WarningKind::kBlankTitle, std::nullopt, "the title is blank");
  }

  // The position is read only when its whole field is there, so a cut-off number is not taken for
  // a smaller one.
  if (sized && bytes.size() >= kFirstRecord) {
    const auto position = readPosition(rawPosition(bytes));
    const std::int64_t limit = wrapLimitFor(category);
    if (!position) {
      errors.push_back("the next position holds no number");
    } else if (*position < static_cast<std::int64_t>(kFirstRecord) ||
               (*position - static_cast<std::int64_t>(kFirstRecord)) % kRecordSize != 0) {
      errors.push_back("the next position " + std::to_string(*position) +
                       " is not the start of a record");
    } else if (*position <= limit) {
      const auto record = static_cast<std::size_t>((*position - static_cast<std::int64_t>(kFirstRecord)) /
                                                   static_cast<std::int64_t>(kRecordSize));
      // A quiz needs 20 records from its start: in a full bank of 500, record 480 is the last that
      // passes, as 480 + 20 = 500. The smaller count is used because a short file ends early and a
      // long one holds records the game does not read.
      if (record + kQuizLength > std::min(records, wanted)) {
        errors.push_back("the next quiz would start at record " + std::to_string(record) +
                         " and run past the last record");
      }
    }
  }

  BankStats& stats = report.stats;
  stats.records = records;
  // Both maps lead from a normalised text to the first record that had it.
  std::map<std::string, std::size_t> answerSets;
  std::map<std::string, std::size_t> questions;
  std::vector<std::string> questionTexts;
  std::vector<QuestionText> quizQuestions;
  std::size_t run = 0;
  // Zero equals no letter, so the first valid record starts a run of 1.
  char previous = 0;
  for (std::size_t k = 0; k < records; ++k) {
    // The fields are views into the bytes, not copies, so the bytes must stay unchanged while they
    // are in use.
    const RawRecord r = rawRecord(bytes, k);
    const std::string here = recordName(k);
    const std::array<std::pair<const char*, std::string_view>, 6> fields = {{
        {"question line 1", r.line1}, {"question line 2", r.line2}, {"answer A", r.answers[0]},
        {"answer B", r.answers[1]},   {"answer C", r.answers[2]},   {"answer D", r.answers[3]},
    }};
    for (const auto& [label, text] : fields) {
      // At most one error per field, for its first bad byte; the position is counted from 1 in the
      // message.
      if (const auto bad = badByte(text)) {
        errors.push_back(here + ": " + label + " holds " + describe(bad->second) + " at byte " +
                         std::to_string(bad->first + 1));
      }
    }
    if (trimRight(r.line1).empty()) errors.push_back(here + ": the question is blank");
    const char first = r.line1.empty() ? ' ' : r.line1[0];
    if (std::isdigit(static_cast<unsigned char>(first)) || first == '+' || first == '-') {
      errors.push_back(here + ": question line 1 begins with '" + std::string(1, first) +
                       "', which the game reads as part of the right-answer digit before it");
    }
    for (std::size_t i = 0; i < 4; ++i) {
      // Only the 19 characters that are shown count, so an answer with nothing but a 20th
      // character is blank.
      if (trimRight(r.answers[i].substr(0, kAnswerWidth)).empty()) {
        errors.push_back(here + ": answer " + std::string(1, static_cast<char>('A' + i)) +
                         " is blank");
      }
      // The size is tested first so that the index stays inside the view.
      if (r.answers[i].size() == kAnswerField && r.answers[i][kAnswerWidth] != ' ') {
        warn(WarningKind::kTwentiethCharacter, k,
             "answer " + std::string(1, static_cast<char>('A' + i)) + " has a 20th character, which the game never shows");
      }
      stats.longestAnswer =
          std::max(stats.longestAnswer, trimRight(r.answers[i].substr(0, kAnswerWidth)).size());
    }
    stats.longestLine = std::max({stats.longestLine, trimRight(r.line1).size(), trimRight(r.line2).size()});
    const std::string wording = trimRight(r.line1) + " " + trimRight(r.line2);
    // Stored before the test of the right answer can skip the rest of the loop, so the shares of
    // openings are taken over all records.
    questionTexts.push_back(wording);
    for (const std::string& fault : lineBreakFaults(trimRight(r.line1), trimRight(r.line2))) {
      warn(WarningKind::kLineBreak, k, "where the question's lines break: " + fault);
    }
    // An invalid right answer becomes 0, which the quiz checks take as "unknown". The question is
    // stored all the same, because those checks use its index as the record number and to find the
    // borders of the quizzes.
    QuestionText asked{wording, {}, r.right >= '1' && r.right <= '4' ? r.right - '0' : 0};
    for (std::size_t i = 0; i < 4; ++i) asked.answers[i] = trimRight(r.answers[i].substr(0, kAnswerWidth));
    quizQuestions.push_back(asked);
    if (r.right < '1' || r.right > '4') {
      errors.push_back(here + ": the right answer is '" + std::string(1, r.right) +
                       "', not a digit from 1 to 4");
      // A record with no valid letter breaks the run, so equal letters on both sides of it are not
      // counted as one.
      previous = 0;
      run = 0;
      continue;
    }
    const char letter = static_cast<char>('A' + (r.right - '1'));
    ++stats.rightCounts[static_cast<std::size_t>(r.right - '1')];
    // With B right in records 4, 5 and 6, the run is 3 at k = 6 and its start is 6 + 1 - 3 = 4.
    // Only a longer run replaces the stored one, so the first of equal runs is kept.
    run = letter == previous ? run + 1 : 1;
    previous = letter;
    if (run > stats.longestRun) {
      stats.longestRun = run;
      stats.longestRunLetter = letter;
      stats.longestRunStart = k + 1 - run;
    }

    std::array<std::string, 4> set;
    for (std::size_t i = 0; i < 4; ++i) set[i] = normalised(r.answers[i].substr(0, kAnswerWidth));
    // Sorting makes the key independent of the order, so the same four answers under other letters
    // count as a repeated set.
    std::sort(set.begin(), set.end());
    const std::string setKey = set[0] + "|" + set[1] + "|" + set[2] + "|" + set[3];
    // emplace leaves an existing entry alone, so later repeats are paired with the first record: a
    // set in 3, 8 and 12 gives (3, 8) and (3, 12).
    if (const auto [it, fresh] = answerSets.emplace(setKey, k); !fresh) {
      stats.repeatedAnswerSets.emplace_back(it->second, k);
    }
    // Joined with one blank, the key does not depend on where the lines break: "a b" and "c" give
    // the same text as "a" and "b c".
    const std::string question = normalised(r.line1) + " " + normalised(r.line2);
    if (const auto [it, fresh] = questions.emplace(question, k); !fresh) {
      stats.repeatedQuestions.emplace_back(it->second, k);
    }
    std::array<std::string, 4> answers;
    for (std::size_t i = 0; i < 4; ++i) answers[i] = trimRight(r.answers[i].substr(0, kAnswerWidth));
    // The digit is passed as 1 to 4, while the array in the message is indexed from 0, hence '0'
    // here and '1' there.
    if (const auto word = giveAway(wording, answers, r.right - '0')) {
      ++stats.giveAways;
      warn(WarningKind::kGiveAway, k,
           "the question's word \"" + word->questionWord + "\" gives away the right answer \"" +
               answers[static_cast<std::size_t>(r.right - '1')] + "\"; no wrong answer shares it");
    }
  }
  // Runs after the loop because a question is compared with later ones of its quiz too; its
  // warnings therefore follow those of the single records.
  checkQuizzes(quizQuestions, report.warnings);
  stats.commonOpenings = commonOpenings(questionTexts, 3);
  stats.commonShortOpenings = commonOpenings(questionTexts, 3, kShortOpeningWords);
  struct OpeningLimit {
    std::size_t words;
    double share;
    const char* rule;
  };
  // The rule texts repeat the numbers of the limits in words, so a change to a limit needs a
  // change to its text.
  const OpeningLimit openingLimits[] = {{kOpeningWords, kMostQuestionsPerOpening, "five words to 8%"},
                                        {kShortOpeningWords, kMostQuestionsPerShortOpening, "four words to 10%"}};
  for (const auto& [words, share, rule] : openingLimits) {
    for (const Opening& opening : commonOpenings(questionTexts, questionTexts.size(), words)) {
      // Stopping at the first opening within the limit relies on the list being ordered from most
      // to least common. At a share of 8%, 40 of 500 questions pass and 41 bring a warning.
      if (static_cast<double>(opening.count) <= share * static_cast<double>(records)) break;
      warn(WarningKind::kCommonOpening, std::nullopt,
           std::to_string(opening.count) + " questions (" + percent(opening.count, records) + ") begin \"" +
               opening.words + "\"; keep each opening of " + rule + " of the bank");
    }
  }
  for (const auto& [a, b] : stats.repeatedQuestions) {
    // Both records are named in the message, so the warning carries none of its own.
    warn(WarningKind::kRepeatedQuestion, std::nullopt, recordName(b) + " asks the same question as " + recordName(a));
  }
  return report;
}

std::string formatStats(const BankStats& stats) {
  std::ostringstream out;
  std::size_t counted = 0;
  // The shares of the letters are taken of the valid right answers, not of all records, so they
  // add up to about 100% even when some records have a bad digit.
  for (const std::size_t n : stats.rightCounts) counted += n;
  out << "  records: " << stats.records << "\n  right answers:";
  for (std::size_t i = 0; i < 4; ++i) {
    out << ' ' << static_cast<char>('A' + i) << ' ' << stats.rightCounts[i] << " ("
        << percent(stats.rightCounts[i], counted) << ")";
  }
  out << "\n  longest run of one right letter: " << stats.longestRun;
  // Without a run, the letter and the start are just their initial values and would mislead.
  if (stats.longestRun > 0) {
    out << " (" << stats.longestRunLetter << ", from record " << stats.longestRunStart << ")";
  }
  out << "\n  longest question line: " << stats.longestLine
      << " of 36; longest answer: " << stats.longestAnswer << " of 19\n";
  out << "  repeated answer sets: " << stats.repeatedAnswerSets.size();
  // Repeated answer sets are listed pair by pair because no warning names them; repeated questions
  // have warnings, so their number is enough.
  for (const auto& [a, b] : stats.repeatedAnswerSets) out << "\n    records " << a << " and " << b;
  out << "\n  repeated questions: " << stats.repeatedQuestions.size();
  out << "\n  most common openings:";
  if (stats.commonOpenings.empty()) out << " none shared";
  for (const Opening& opening : stats.commonOpenings) {
    // Openings are measured against all records, unlike the letters above.
    out << "\n    " << opening.count << " (" << percent(opening.count, stats.records) << ") " << opening.words;
  }
  out << "\n  most common openings of four words:";
  if (stats.commonShortOpenings.empty()) out << " none shared";
  for (const Opening& opening : stats.commonShortOpenings) {
    out << "\n    " << opening.count << " (" << percent(opening.count, stats.records) << ") " << opening.words;
  }
  out << "\n  questions that name their right answer: " << stats.giveAways << "\n";
  return out.str();
}

}  // namespace bank
