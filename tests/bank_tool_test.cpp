// kwizzo-bank: question sources, the bank layout and its checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "bank_arrange.h"
#include "bank_check.h"
#include "bank_format.h"
#include "bank_source.h"
#include "build_findings.h"
#include "test_support.h"

namespace {

std::string source(const std::string& questions, const std::string& title = "Test Bank") {
  return "# a source\ntitle: " + title + "\n" + questions;
}

std::string question(const std::string& text = "Which planet is known as the Red Planet?",
                     const std::string& right = "b", const std::string& answerB = "Mars") {
  return "\nq: " + text + "\na: Venus\nb: " + answerB + "\nc: Jupiter\nd: Saturn\nright: " + right +
         "\nlevel: easy\n";
}

// A question has two lines of 36 characters. Words are kept whole: "Which planet is known as the
// Red" has 32 characters and "Planet?" would bring it to 40, so that word moves down. One "|" sets
// the break by hand and loses the blanks around it. No value comes back when the text cannot be
// laid out: too long for two lines, a single word longer than a line, or a second "|".
TEST(BankSource, QuestionsWrapAtBlanksIntoTwoLines) {
  struct Case {
    const char* text;
    std::optional<std::pair<std::string, std::string>> lines;
  };
  const Case cases[] = {
      {"Which planet is known as the Red Planet?", {{"Which planet is known as the Red", "Planet?"}}},
      {"Short one?", {{"Short one?", ""}}},
      {"Put the break | exactly here", {{"Put the break", "exactly here"}}},
      {"A line of exactly thirty-six chars!! and more", {{"A line of exactly thirty-six chars!!", "and more"}}},
      {"This question is far too long to fit into the two lines of thirty-six characters", std::nullopt},
      {"Supercalifragilisticexpialidociously-long-word", std::nullopt},
      {"one | two | three", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(bank::wrapQuestion(c.text), c.lines) << c.text;
}

// Pins the byte layout. The header is 30 bytes, a title of 20 and a ten-digit position; a record
// is 153 bytes, two question lines of 36, four answers of 20 and one digit for the right answer.
TEST(BankSource, ABankIsLaidOutWithItsTextsPadded) {
  const auto compiled = bank::compileSource(source(question() + question("Second?", "d")));
  // The streamed message is evaluated only when the assertion fails, so errors[0] is not read from
  // an empty list.
  ASSERT_TRUE(compiled.errors.empty()) << compiled.errors[0].message;
  const auto bytes = bank::encodeBank(compiled.bank);
  const std::string text(bytes.begin(), bytes.end());
  ASSERT_EQ(text.size(), 30u + 2 * 153);
  // The position in a new bank is 30, the offset of the first record.
  EXPECT_EQ(text.substr(0, 30), "Test Bank           0000000030");
  EXPECT_EQ(text.substr(30, 36), kt::padded("Which planet is known as the Red", 36));
  EXPECT_EQ(text.substr(66, 36), kt::padded("Planet?", 36));
  EXPECT_EQ(text.substr(102, 20), kt::padded("Venus", 20));
  EXPECT_EQ(text.substr(122, 20), kt::padded("Mars", 20));
  // The digit is the last byte of a record: 30 + 152 = 182 for the first, where b is stored as 2.
  // The second lies 153 bytes further on and stores d as 4.
  EXPECT_EQ(text[182], '2');
  EXPECT_EQ(text[30 + 153 + 152], '4');
  // The level has no place among the 153 bytes; it is kept beside the bank, in the list of source
  // questions.
  EXPECT_EQ(compiled.questions[1].level, "easy");
}

TEST(BankSource, WhatWouldBreakTheGameIsRefusedWithItsLine) {
  struct Case {
    std::string text;
    int line;
    std::string part;
  };
  const Case cases[] = {
      {source(question("1999 was the year of what?")), 4, "begins with '1'"},
      {source(question("-40 degrees is the same in which scales?")), 4, "begins with '-'"},
      {source(question("Which planet?", "b", "Mars, the red fourth planet")), 6, "at most 19 fit"},
      {source(question("Which planet?", "e")), 9, "letter from a to d"},
      {source("\nq: Which planet?\na: Venus\nb: Mars\nc: Jupiter\nright: a\n"), 4, "has no answer D"},
      {source("\nq: Which planet?\na: Venus\nb: Mars\nc: Jupiter\nd: Saturn\n"), 4, "no 'right:' line"},
      {source(question("This question is far too long to fit into the two lines of thirty-six characters")), 4,
       "two lines of 36"},
      {source(question() + "colour: red\n"), 11, "unknown key"},
      {source(question("Which caf\xC3\xA9 is it?")), 4, "character 13 is '\xC3\xA9' (U+00E9)"},
      {source(question(), "A title that is much too long"), 2, "at most 20 fit"},
      {source(question() + "b: Again\n"), 11, "second 'b:'"},
  };
  for (const Case& c : cases) {
    const auto compiled = bank::compileSource(c.text);
    ASSERT_FALSE(compiled.errors.empty()) << c.part;
    // Only the first error is compared, by its line and a part of its message, so a case may cause
    // further errors without failing.
    EXPECT_EQ(compiled.errors[0].line, c.line) << c.part;
    EXPECT_NE(compiled.errors[0].message.find(c.part), std::string::npos) << compiled.errors[0].message;
  }
}

TEST(BankSource, ACharacterOutsideAsciiIsNamedWhereItStandsAndTheRestIsStillRead) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<int, std::string>> errors;  // all of them, in order
  };
  // Columns count characters from the start of the source line, with the key included. In "q:
  // Which caf" the letters end at 12, so the accented one is character 13. In the second case the
  // inverted question mark takes two bytes but counts as one character, which puts the accented
  // letter at 7 and not at 8.
  const Case cases[] = {
      {"an accent, and a wrong letter after it", source(question("Which caf\xC3\xA9 is it?", "e")),
       {{4, "character 13 is '\xC3\xA9' (U+00E9)"}, {9, "not 'e'"}}},
      {"two on one line, counted in characters", source(question("\xC2\xBFQu\xC3\xA9?")),
       {{4, "character 4 is '\xC2\xBF' (U+00BF)"}, {4, "character 7 is '\xC3\xA9' (U+00E9)"}}},
      {"a byte that is not UTF-8", source(question("Which caf\xE9 is it?")),
       {{4, "character 13 is the byte 0xE9, which is not UTF-8 text"}}},
      {"a tab inside an answer", source(question("Which planet?", "b", "Ma\trs")), {{6, "character 6 is a tab"}}},
      {"tabs around a line are blanks", source("\n\tq: Which planet?\t\na: Venus\nb: Mars\nc: Jupiter\nd: Saturn\nright: b\n"),
       {}},
      {"a comment may hold anything", source("# caf\xC3\xA9\n" + question()), {}},
      {"a byte-order mark at the start is no character", "\xEF\xBB\xBF" + source(question()), {}},
      {"a byte-order mark elsewhere is one", source(question("Which \xEF\xBB\xBFplanet?")),
       {{4, "character 10 is '\xEF\xBB\xBF' (U+FEFF)"}}},
  };
  for (const Case& c : cases) {
    const auto compiled = bank::compileSource(c.text);
    // The counts must match before the loop indexes both lists. They also prove that no extra
    // error is reported, and for the cases with an empty list that the text is accepted.
    ASSERT_EQ(compiled.errors.size(), c.errors.size()) << c.what << (compiled.errors.empty() ? "" : ": " + compiled.errors[0].message);
    for (std::size_t i = 0; i < c.errors.size(); ++i) {
      EXPECT_EQ(compiled.errors[i].line, c.errors[i].first) << c.what;
      EXPECT_NE(compiled.errors[i].message.find(c.errors[i].second), std::string::npos)
          << c.what << ": " << compiled.errors[i].message;
    }
    // Holds for the faulty sources as well: reading goes on after an error, and the bad character
    // neither drops the question nor splits it in two.
    EXPECT_EQ(compiled.bank.records.size(), 1u) << c.what << ": the question after the character is the same question";
  }
}

// The second question would fit on one line, so its break survives only if toSource writes it out
// by hand. The encoded banks are compared and not the source texts, because comments and spacing
// need not come back the same.
TEST(BankSource, ABankWritesBackAsTheSourceItCameFrom) {
  const auto compiled = bank::compileSource(source(question() + question("Put it | on two lines", "c")));
  ASSERT_TRUE(compiled.errors.empty());
  const auto again = bank::compileSource(bank::toSource(compiled.bank));
  ASSERT_TRUE(again.errors.empty());
  EXPECT_EQ(bank::encodeBank(again.bank), bank::encodeBank(compiled.bank));
}

// A fixture bank with the full number of records for its category, 500 for category 1 and 260 for
// category 4, turned from text into the bytes checkBank takes.
std::vector<std::uint8_t> fullBank(int category) {
  const std::string text = kt::fixtureBank(category, bank::recordsFor(category));
  return {text.begin(), text.end()};
}

TEST(BankCheck, AFullBankOfTheRightSizeIsGood) {
  for (int category = 1; category <= 4; ++category) {
    const auto report = bank::checkBank(fullBank(category), category);
    EXPECT_TRUE(report.errors.empty()) << category << ": " << report.errors[0];
    EXPECT_EQ(report.stats.records, bank::recordsFor(category));
    // The fixture's right letters go round A to D. A quarter of them are therefore A, 125 of 500
    // or 65 of 260, and no two neighbours are alike, which makes the longest run 1.
    EXPECT_EQ(report.stats.rightCounts[0], bank::recordsFor(category) / 4);
    EXPECT_EQ(report.stats.longestRun, 1u);
  }
}

TEST(BankCheck, FaultsAreNamedByRecord) {
  struct Case {
    const char* what;
    // Damages a good bank in place; each case gets a fresh one, so faults do not add up.
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    std::string message;
  };
  const auto at = [](std::size_t record, std::size_t offset) { return 30 + 153 * record + offset; };
  // Records count from 0, quizzes and questions from 1, with 20 questions to a quiz: record 21 is
  // quiz 2, question 2. Of the positions, 31 is one byte into record 0. 75000 is a true record
  // start, (75000 - 30) / 153 = 490, but only 10 of the 500 records are left from there, too few
  // for a quiz.
  const Case cases[] = {
      {"short", [](auto& b) { b.resize(b.size() - 153); }, "holds 500 records, 76530 bytes"},
      {"digit", [&](auto& b) { b[at(7, 152)] = '5'; }, "record 7 (quiz 1, question 8): the right answer is '5'"},
      {"line feed", [&](auto& b) { b[at(21, 40)] = '\n'; }, "record 21 (quiz 2, question 2): question line 2 holds a line feed"},
      {"ctrl-z", [&](auto& b) { b[at(3, 80)] = 0x1A; }, "answer A holds a Ctrl-Z"},
      {"blank answer", [&](auto& b) { std::fill(b.begin() + at(9, 112), b.begin() + at(9, 132), ' '); },
       "record 9 (quiz 1, question 10): answer C is blank"},
      {"leading digit", [&](auto& b) { b[at(4, 0)] = '7'; }, "record 4 (quiz 1, question 5): question line 1 begins with '7'"},
      {"position off a record", [](auto& b) { std::copy_n("0000000031", 10, b.begin() + 20); }, "not the start of a record"},
      {"position too late", [](auto& b) { std::copy_n("0000075000", 10, b.begin() + 20); }, "run past the last record"},
      {"position not a number", [](auto& b) { std::copy_n("abcdefghij", 10, b.begin() + 20); }, "holds no number"},
  };
  for (const Case& c : cases) {
    auto bytes = fullBank(1);
    c.spoil(bytes);
    const auto report = bank::checkBank(bytes, 1);
    bool found = false;
    // The whole list is searched, since one kind of damage may be reported in more than one way.
    for (const auto& e : report.errors) found = found || e.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": " << (report.errors.empty() ? "no errors" : report.errors[0]);
  }
  auto wrapped = fullBank(1);
  // 76530 is 30 + 500 * 153, the size of the file itself. It is the one position past the last
  // record that has to be accepted.
  std::copy_n("0000076530", 10, wrapped.begin() + 20);  // after the 25th quiz: the game wraps
  EXPECT_TRUE(bank::checkBank(wrapped, 1).errors.empty());
}

TEST(BankCheck, StatisticsShowSpreadRunsAndRepeats) {
  auto bytes = fullBank(4);
  // Record 9 is a B by the fixture's own rotation and record 14 a C, so setting 10 to 13 to B
  // gives a run of five that starts at 9.
  for (std::size_t record = 10; record < 14; ++record) bytes[30 + 153 * record + 152] = '2';
  // record 40 gets the answers of record 41
  std::copy_n(bytes.begin() + 30 + 153 * 41 + 72, 80, bytes.begin() + 30 + 153 * 40 + 72);
  const auto stats = bank::checkBank(bytes, 4).stats;
  EXPECT_EQ(stats.longestRun, 5u);
  EXPECT_EQ(stats.longestRunLetter, 'B');
  EXPECT_EQ(stats.longestRunStart, 9u) << "record 9 is a B too";
  ASSERT_EQ(stats.repeatedAnswerSets.size(), 1u);
  // Only the 80 bytes of the four answers were copied, not the right digit. Records 40 and 41
  // still have different right letters, and the pair is found all the same.
  EXPECT_EQ(stats.repeatedAnswerSets[0], (std::pair<std::size_t, std::size_t>{40, 41}));
  EXPECT_EQ(stats.longestAnswer, 15u);
  const std::string text = bank::formatStats(stats);
  EXPECT_NE(text.find("longest run of one right letter: 5 (B, from record 9)"), std::string::npos) << text;
}

// The warnings of check for a bank made from the source.
std::vector<bank::Warning> warningsFor(const std::string& questions) {
  const auto compiled = bank::compileSource(source(questions));
  EXPECT_TRUE(compiled.errors.empty()) << compiled.errors[0].message;
  // These banks are far smaller than category 1 demands. That shows up in the report's errors,
  // which are left out here, so a test can use just as many questions as it needs.
  return bank::checkBank(bank::encodeBank(compiled.bank), 1).warnings;
}

// The warnings of one kind, as check prints them for a bank.
std::vector<std::string> warningsOf(const std::vector<bank::Warning>& warnings, bank::WarningKind kind) {
  std::vector<std::string> out;
  for (const auto& w : warnings) {
    // Keeps the order of the report, so the lists expected below fix the order of the warnings as
    // well as their text.
    if (w.kind == kind) out.push_back(bank::warningText(w));
  }
  return out;
}

// Takes seven lines, the first of them blank, and gives no level. The text may hold a "|" to set
// the line break, which keeps unwanted line-break warnings away.
std::string choices(const std::string& text, const std::array<const char*, 4>& answers, char right) {
  return "\nq: " + text + "\na: " + answers[0] + "\nb: " + answers[1] + "\nc: " + answers[2] + "\nd: " +
         answers[3] + "\nright: " + std::string(1, right) + "\n";
}

// A question that shares no word with any other filler: its words are made of
// the number n.
std::string filler(std::size_t n, char right) {
  const auto word = [n](char tail) {
    // Two letters stand for n in base 26: 0 gives "Zqaa" and 27 gives "Zqbb", so the words repeat
    // only from 676 on. The tail letter tells the question's word from those of the four answers.
    return std::string("Zq") + static_cast<char>('a' + n / 26 % 26) + static_cast<char>('a' + n % 26) + tail;
  };
  return "\nq: Filler " + word('x') + " asks what?\na: " + word('a') + "\nb: " + word('b') + "\nc: " + word('c') +
         "\nd: " + word('d') + "\nright: " + std::string(1, right) + "\n";
}

// `count` fillers with right answers that go round A to D.
std::string fillers(std::size_t count, std::size_t from = 0) {
  std::string out;
  // Passing the place of the first filler as `from` keeps its words apart from fillers used
  // earlier in the same bank and lets the letters follow the record number.
  for (std::size_t n = from; n < from + count; ++n) out += filler(n, "abcd"[n % 4]);
  return out;
}

TEST(BankCheck, AQuestionThatNamesItsRightAnswerIsAWarning) {
  struct Case {
    const char* text;
    std::array<const char*, 4> answers;
    char right;
    const char* word;  // the give-away, or nothing
  };
  // A warning needs a word of the question that the right answer shares and no wrong answer does.
  // Words made from the same name count as shared, as "voltaic" and "Volta" or "China" and
  // "Chinese" do, and the message quotes the form used in the question. "Berlin" is harmless
  // because two wrong answers hold it too. "river", "war" and "the" match in the cases below it
  // but are too general to count.
  const Case cases[] = {
      {"What is the capital of Mexico?", {"Guadalajara", "Monterrey", "Mexico City", "Cancun"}, 'c', "Mexico"},
      {"Which liberator gave his name to Bolivia?", {"San Martin", "O'Higgins", "Sucre", "Simon Bolivar"}, 'd',
       "Bolivia"},
      {"Who invented the voltaic pile?", {"Galvani", "Alessandro Volta", "Faraday", "Ampere"}, 'b', "voltaic"},
      {"Which language is spoken in China?", {"Chinese", "Korean", "Thai", "Khmer"}, 'a', "China"},
      {"Which whales are the largest animals?", {"Blue whale", "Sperm", "Orca", "Minke"}, 'a', "whales"},
      {"Which English word comes from the name of Tantalus?", {"Tantalise", "Tantrum", "Talent", "Tangent"}, 'a',
       "Tantalus"},
      // a wrong answer shares the word, so it points at none of them
      {"What was the 1948-49 supply of West Berlin by air called?",
       {"Berlin Blockade", "Berlin Airlift", "Marshall Plan", "Berlin Wall"}, 'b', nullptr},
      // little words and words that only say what kind of thing the answer is
      {"Which river flows through Cairo?", {"Thames", "River Nile", "Seine", "Rhine"}, 'b', nullptr},
      {"In which war was the Battle of the Somme?", {"The Boer War", "The First World War", "Crimean", "Korean"}, 'b',
       nullptr},
      {"Which Russian tsar founded a city on the Neva in 1703?", {"Ivan IV", "Peter the Great", "Catherine II", "Paul I"},
       'b', nullptr},
      // a word of a wrong answer in the question gives nothing away
      {"Which city replaced Rio de Janeiro as Brazil's capital?", {"Brasilia", "Rio de Janeiro", "Salvador", "Recife"},
       'a', nullptr},
      {"Which planet is known as the Red Planet?", {"Venus", "Mars", "Jupiter", "Saturn"}, 'b', nullptr},
  };
  for (const Case& c : cases) {
    const auto warnings = warningsOf(warningsFor(choices(c.text, c.answers, c.right)), bank::WarningKind::kGiveAway);
    // Handles the cases without a warning first, because a std::string must not be built from the
    // null pointer further down.
    if (c.word == nullptr) {
      EXPECT_TRUE(warnings.empty()) << c.text << ": " << warnings[0];
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u) << c.text;
    const std::string right = c.answers[static_cast<std::size_t>(c.right - 'a')];
    EXPECT_EQ(warnings[0], "record 0 (quiz 1, question 1): the question's word \"" + std::string(c.word) +
                               "\" gives away the right answer \"" + right + "\"; no wrong answer shares it");
  }
}

TEST(BankCheck, AnOpeningOfFiveWordsInMoreThanEightPercentOrOfFourInMoreThanTenIsAWarning) {
  // 25 questions: two are 8% of them, three 12%.
  struct Case {
    std::vector<std::string> shared;
    std::vector<std::string> warnings;
    std::string stats;
  };
  // The limits are strict: with 25 questions a single one is 4%, so two reach exactly 8% and pass,
  // while three make 12% and exceed both limits.
  const std::string five = "; keep each opening of five words to 8% of the bank";
  const std::string four = "; keep each opening of four words to 10% of the bank";
  // Case and punctuation do not matter: "the Capital of" and "the capital, of" are one opening. In
  // the third case the fifth words are "of", "city" and "laos", so no opening of five words is
  // shared, and only the rule for four words applies.
  const Case cases[] = {
      {{"What is the capital of Chad?", "what is the Capital of Peru?", "What is the capital, of Laos?"},
       {"3 questions (12.0%) begin \"what is the capital of\"" + five,
        "3 questions (12.0%) begin \"what is the capital\"" + four},
       "most common openings:\n    3 (12.0%) what is the capital of\n"},
      {{"What is the capital of Chad?", "What is the capital of Peru?"}, {},
       "most common openings:\n    2 (8.0%) what is the capital of\n"},
      // three of four words, but no five in common
      {{"What is the capital of Chad?", "What is the capital city of Peru?", "What is the capital, Laos?"},
       {"3 questions (12.0%) begin \"what is the capital\"" + four},
       "most common openings: none shared\n  most common openings of four words:\n    3 (12.0%) what is the capital\n"},
      {{}, {}, "most common openings: none shared\n  most common openings of four words: none shared\n"},
  };
  for (const Case& c : cases) {
    std::string questions;
    // The shared questions come first and fillers make up the 25. A filler's second word is its
    // own, so it has no opening in common with another question.
    for (std::size_t i = 0; i < 25; ++i) {
      questions += i < c.shared.size() ? choices(c.shared[i], {"Venus", "Mars", "Jupiter", "Saturn"}, 'b')
                                       : filler(i, "abcd"[i % 4]);
    }
    const auto compiled = bank::compileSource(source(questions));
    ASSERT_TRUE(compiled.errors.empty());
    const auto report = bank::checkBank(bank::encodeBank(compiled.bank), 1);
    EXPECT_EQ(warningsOf(report.warnings, bank::WarningKind::kCommonOpening), c.warnings);
    const std::string text = bank::formatStats(report.stats);
    EXPECT_NE(text.find(c.stats), std::string::npos) << text;
  }
  // A question with too few words for the length asked has no opening, and the result is empty.
  // The length is five unless given. A dash or a "|" standing alone is not a word, and an
  // apostrophe stays inside its word.
  EXPECT_EQ(bank::openingOf("Short, four words?"), "");
  EXPECT_EQ(bank::openingOf("Only four words, here?", 4), "only four words here");
  EXPECT_EQ(bank::openingOf("King's  men - who were | the Yeomen?"), "king's men who were the");
}

// A right answer counts as given away when another question of the same quiz has one of its
// telling words in its text or in its own right answer. Wrong answers of the other question are
// ignored, as the case where "South America" is merely offered shows. A word that the asked
// question's own wrong answers share tells nothing either: "America" does not single out "North
// America" beside "South America".
TEST(BankCheck, AQuestionWhoseAnswerAnotherOfItsQuizNamesIsAWarning) {
  struct Case {
    const char* what;
    std::string first;   // record 0
    std::string second;  // record 1
    std::vector<std::string> warnings;
  };
  const std::string brazil =
      choices("On which continent is Brazil?", {"South America", "Africa", "Asia", "Europe"}, 'a');
  // The matching goes by related words, so "Italian" betrays "Italy" and "Athenian" betrays
  // "Athens", but a common beginning is not enough: "Granada" does not betray "Grant". Numbers
  // count at any length, even the single digit 8. Each direction is judged by itself, which is why
  // two questions can give two warnings.
  const Case cases[] = {
      {"each names the other's answer in its text", brazil,
       choices("Which is the largest country | of South America?", {"Peru", "Brazil", "Chile", "Bolivia"}, 'b'),
       {"record 0 (quiz 1, question 1): its right answer \"South America\" is given away by record 1 (quiz 1, "
        "question 2): \"America\" in its text",
        "record 1 (quiz 1, question 2): its right answer \"Brazil\" is given away by record 0 (quiz 1, "
        "question 1): \"Brazil\" in its text"}},
      {"a name and a word made from it",
       choices("Which country is shaped | like a boot?", {"Spain", "Greece", "Italy", "Chile"}, 'c'),
       choices("Where does the Italian | Riviera lie?", {"Liguria", "Sicily", "Calabria", "Apulia"}, 'a'),
       {"record 0 (quiz 1, question 1): its right answer \"Italy\" is given away by record 1 (quiz 1, question 2): "
        "\"Italian\" in its text"}},
      {"a city and its people",
       choices("Which city hosted the first modern | Olympic Games in 1896?", {"Paris", "Athens", "London", "Rome"}, 'b'),
       choices("Which Athenian philosopher | was sentenced to drink hemlock?", {"Plato", "Socrates", "Zeno", "Thales"},
               'b'),
       {"record 0 (quiz 1, question 1): its right answer \"Athens\" is given away by record 1 (quiz 1, question 2): "
        "\"Athenian\" in its text"}},
      {"a definition whose word another uses",
       choices("What is land with water | all around it called?", {"Island", "Delta", "Cape", "Isthmus"}, 'a'),
       choices("Which is the largest | island in the world?", {"Borneo", "Greenland", "Iceland", "Cuba"}, 'b'),
       {"record 0 (quiz 1, question 1): its right answer \"Island\" is given away by record 1 (quiz 1, question 2): "
        "\"island\" in its text"}},
      {"a right answer inside another's right answer",
       choices("Who nailed up 95 theses | in Wittenberg?", {"Calvin", "Zwingli", "Martin Luther", "Knox"}, 'c'),
       choices("Who gave the speech | \"I Have a Dream\"?", {"Malcolm X", "Martin Luther King", "Obama", "Parks"},
               'b'),
       {"record 0 (quiz 1, question 1): its right answer \"Martin Luther\" is given away by record 1 (quiz 1, "
        "question 2): \"Luther\" in its right answer B",
        "record 1 (quiz 1, question 2): its right answer \"Martin Luther King\" is given away by record 0 (quiz 1, "
        "question 1): \"Luther\" in its right answer C"}},
      {"a number, however short",
       choices("How many legs | has a spider?", {"6", "8", "10", "12"}, 'b'),
       choices("Which sea creature | has 8 arms?", {"Squid", "Octopus", "Starfish", "Crab"}, 'b'),
       {"record 0 (quiz 1, question 1): its right answer \"8\" is given away by record 1 (quiz 1, question 2): "
        "\"8\" in its text"}},
      {"a right answer only offered as a wrong answer", brazil,
       choices("Which continent is | the largest?", {"Asia", "South America", "Africa", "Europe"}, 'a'), {}},
      {"a name the asked question's wrong answers share",
       choices("On which continent | is Canada?", {"South America", "North America", "Asia", "Europe"}, 'b'),
       choices("Which country is in | Central America?", {"Peru", "Cuba", "Panama", "Chile"}, 'c'), {}},
      {"words that only begin alike",
       choices("Who led the Union armies | at the end of the war?", {"Lee", "Sherman", "Ulysses S. Grant", "Meade"},
               'c'),
       choices("Which city was the last | Moorish kingdom in Spain?", {"Granada", "Seville", "Toledo", "Madrid"}, 'a'),
       {}},
  };
  for (const Case& c : cases) {
    // The two questions and 18 fillers make exactly one quiz of 20. The fillers start at 2 to
    // match their record numbers, and the whole list is compared, so a warning about a filler
    // would fail the case.
    EXPECT_EQ(warningsOf(warningsFor(c.first + c.second + fillers(18, 2)), bank::WarningKind::kAnsweredByAnother),
              c.warnings)
        << c.what;
  }
  // The game asks the two in different quizzes: nothing to warn about.
  const auto apart = warningsFor(cases[0].first + fillers(19, 1) + cases[0].second + fillers(19, 21));
  // The first question and 19 fillers fill quiz 1, so the second question is record 20 and opens
  // quiz 2.
  EXPECT_EQ(warningsOf(apart, bank::WarningKind::kAnsweredByAnother), std::vector<std::string>{});
}

TEST(BankCheck, OneRightAnswerTwiceInAQuizIsAWarning) {
  const std::string kenya = choices("On which continent | is Kenya?", {"Asia", "Africa", "Europe", "Oceania"}, 'b');
  // The capitals and the blank at the end are deliberate: the answer must still equal "Africa".
  // The message quotes this record's own spelling without the blank.
  const std::string chad = choices("On which continent | is Chad?", {"AFRICA ", "Asia", "Europe", "Oceania"}, 'a');
  // The five fillers put the second question at record 6. The warning stands at the later of the
  // two records and points back to the earlier one.
  EXPECT_EQ(warningsOf(warningsFor(kenya + fillers(5, 1) + chad + fillers(13, 7)), bank::WarningKind::kRightAnswerTwice),
            std::vector<std::string>{"record 6 (quiz 1, question 7): its right answer \"AFRICA\" is also the right "
                                     "answer of record 0 (quiz 1, question 1)"});
  EXPECT_TRUE(warningsOf(warningsFor(kenya + fillers(19, 1) + chad + fillers(19, 21)),
                         bank::WarningKind::kRightAnswerTwice)
                  .empty())
      << "a quiz apart";
  // The pair is reported once, as the same answer, not as one giving the other away.
  EXPECT_TRUE(warningsOf(warningsFor(kenya + chad + fillers(18, 2)), bank::WarningKind::kAnsweredByAnother).empty());
}

TEST(BankCheck, AQuizWhoseRightAnswersAreAllOneLetterIsAWarning) {
  std::string sameLetter;
  for (std::size_t n = 0; n < 20; ++n) sameLetter += filler(n, 'c');
  // The first 20 fillers go round the letters and stay unreported; the 20 behind them are all C
  // and form quiz 2. The warning is placed at record 20, the first of that quiz.
  EXPECT_EQ(warningsOf(warningsFor(fillers(20) + sameLetter), bank::WarningKind::kOneLetterQuiz),
            std::vector<std::string>{"record 20 (quiz 2, question 1): all 20 right answers of this quiz are C"});
  std::string oneOther;
  // One D among 19 Cs is enough to end the pattern.
  for (std::size_t n = 0; n < 20; ++n) oneOther += filler(n, n == 13 ? 'd' : 'c');
  EXPECT_TRUE(warningsOf(warningsFor(oneOther), bank::WarningKind::kOneLetterQuiz).empty());
  // The search starts at 10 to skip the marker that opens the first filler, so the cut falls
  // before the second one. That leaves a single C question in quiz 2.
  EXPECT_TRUE(warningsOf(warningsFor(fillers(20) + sameLetter.substr(0, sameLetter.find("\nq:", 10))),
                         bank::WarningKind::kOneLetterQuiz)
                  .empty())
      << "a quiz of one question is no pattern";
}

TEST(BankCheck, TwoAnswersOfOneQuestionThatReadTheSameAreAWarning) {
  // "paris " differs from "Paris" in case and by a blank, yet the two read the same on the screen
  // of a quiz. The message names both letters and quotes the first spelling.
  const auto twice = warningsFor(choices("Which is the capital | of France?", {"Lyon", "Paris", "Nice", "paris "}, 'b'));
  EXPECT_EQ(warningsOf(twice, bank::WarningKind::kAnswerTwice),
            std::vector<std::string>{"record 0 (quiz 1, question 1): answers B and D both read \"Paris\""});
  const auto different = warningsFor(choices("Which is the capital | of France?", {"Lyon", "Paris", "Nice", "Pau"}, 'b'));
  EXPECT_TRUE(warningsOf(different, bank::WarningKind::kAnswerTwice).empty());
}

TEST(BankCheck, AwkwardLineBreaksAreWarnings) {
  struct Case {
    const char* line1;
    const char* line2;
    std::vector<std::string> faults;
  };
  // The lines are passed in already broken, so each fault can be tried by itself. A line should
  // not end on a little word, a number should stay with its unit or its "AD", and the second line
  // should not hold a lone word. An empty second line is fine, since nothing was broken there. One
  // break can have two faults, as the Cairo case shows, and they come in a fixed order.
  const Case cases[] = {
      {"Who was known as the Lady with the", "Lamp in the Crimean War?", {"the first line ends on \"the\""}},
      {"Which is the longest river of", "South America?", {"the first line ends on \"of\""}},
      {"Which waterfall is nearly 1,000", "metres high?", {"\"1,000\" and \"metres\" stand on different lines"}},
      {"Which city did Vesuvius bury in AD", "79, with Herculaneum?", {"\"ad\" and \"79\" stand on different lines"}},
      {"Which planet is known as the Red", "Planet?", {"the second line holds one word alone"}},
      {"Which river flows through Cairo in", "Egypt?", {"the first line ends on \"in\"", "the second line holds one word alone"}},
      // good breaks
      {"Which river flows", "through St Petersburg?", {}},
      {"Which Russian tsar founded a city", "on the Neva in 1703?", {}},
      {"Which city was founded in 1703", "by Peter the Great?", {}},
      {"What is the capital of Chad?", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(bank::lineBreakFaults(c.line1, c.line2), c.faults) << c.line1;
  // The same rule reached through a whole bank: here compileSource chooses the break, and it
  // leaves "Planet?" alone on the second line.
  EXPECT_EQ(warningsOf(warningsFor(choices("Which planet is known as the Red Planet?", {"Venus", "Mars", "Earth", "Io"},
                                           'b')),
                       bank::WarningKind::kLineBreak),
            std::vector<std::string>{"record 0 (quiz 1, question 1): where the question's lines break: the second "
                                     "line holds one word alone"});
}

// A bank of `count` questions "Question <i>?" whose answers name their question
// ("Right <i>", "Wrong <i> x") and whose right letters follow `letters` in turn.
bank::Bank numberedBank(std::size_t count, const std::string& letters = "abcd") {
  // Built straight from records, without going through the source reader, so a test can have any
  // number of questions and any pattern of letters.
  bank::Bank b;
  b.title = "Numbered";
  for (std::size_t i = 0; i < count; ++i) {
    bank::Record r;
    r.line1 = "Question " + std::to_string(i) + "?";
    // Turns a letter into the stored number, a to 1 and d to 4. With "abcd", question 5 gets a b:
    // its answers are "Wrong 5 0", "Right 5", "Wrong 5 1" and "Wrong 5 2". No answer text occurs
    // twice in the bank, so an answer always shows which question it came from.
    r.right = letters[i % letters.size()] - 'a' + 1;
    int wrong = 0;
    for (std::size_t a = 0; a < 4; ++a) {
      r.answers[a] = static_cast<int>(a) + 1 == r.right ? "Right " + std::to_string(i)
                                                         : "Wrong " + std::to_string(i) + " " + std::to_string(wrong++);
    }
    b.records.push_back(r);
  }
  return b;
}

// The answers without their order; a multiset also notices when one is lost and another doubled.
std::multiset<std::string> answerSet(const bank::Record& r) { return {r.answers.begin(), r.answers.end()}; }

// Every record asks the question its origin names, with the same answers and the same right one.
void expectSameQuestions(const bank::Bank& source, const bank::ArrangedBank& arranged, const std::string& what) {
  // origin gives, for each arranged record, the index of its source question, so the sizes must
  // agree before it is used. A failed ASSERT leaves only this helper, and the calling test goes
  // on.
  ASSERT_EQ(arranged.origin.size(), arranged.bank.records.size()) << what;
  for (std::size_t k = 0; k < arranged.bank.records.size(); ++k) {
    const bank::Record& r = arranged.bank.records[k];
    const bank::Record& from = source.records[arranged.origin[k]];
    ASSERT_EQ(r.line1, from.line1) << what << ", record " << k;
    ASSERT_EQ(answerSet(r), answerSet(from)) << what << ", record " << k;
    // The right number may change when answers are moved, so the texts the two numbers point to
    // are compared, not the numbers.
    ASSERT_EQ(r.answers[static_cast<std::size_t>(r.right - 1)], from.answers[static_cast<std::size_t>(from.right - 1)])
        << what << ", record " << k;
  }
}

TEST(BankArrange, FillingAsksTheQuestionsAgainInNewOrdersWithEachQuizsLettersSpread) {
  struct Case {
    std::size_t questions;
    std::size_t records;
  };
  // The cases cover source sizes above, at and below the 20 questions of a quiz, down to a single
  // one. Both record counts are multiples of 20, so the inner loop below never runs past the last
  // record.
  for (const Case c : {Case{40, 500}, Case{23, 500}, Case{20, 260}, Case{7, 260}, Case{1, 260}}) {
    const std::string what = std::to_string(c.questions) + " questions to " + std::to_string(c.records);
    const bank::Bank source = numberedBank(c.questions, "aaab");  // lopsided letters, as a careless source has
    bank::ArrangeOptions options;
    options.fillTo = c.records;
    const bank::ArrangedBank filled = bank::arrangeBank(source, options);
    ASSERT_EQ(filled.bank.records.size(), c.records) << what;
    expectSameQuestions(source, filled, what);
    for (std::size_t k = 0; k < c.questions; ++k) {
      // Each record is wrapped in a bank of its own and encoded, so the comparison covers every
      // stored byte, the order of the answers included.
      EXPECT_EQ(bank::encodeBank({"", 30, {filled.bank.records[k]}}), bank::encodeBank({"", 30, {source.records[k]}}))
          << what << ": the source's own questions come first, as written";
    }
    std::map<std::size_t, std::size_t> asked;
    for (const std::size_t q : filled.origin) ++asked[q];
    for (const auto& [q, times] : asked) {
      // The repeats are shared out evenly: 500 records from 23 questions ask each one 21 or 22
      // times, the quotient rounded down and up.
      EXPECT_GE(times, c.records / c.questions) << what << ", question " << q;
      EXPECT_LE(times, (c.records + c.questions - 1) / c.questions) << what << ", question " << q;
    }
    for (std::size_t quiz = 0; quiz < c.records; quiz += bank::kQuizLength) {
      std::array<int, 4> letters{};
      std::set<std::size_t> questions;
      std::size_t repeats = 0;
      for (std::size_t k = quiz; k < quiz + bank::kQuizLength; ++k) {
        questions.insert(filled.origin[k]);
        // Only repeats are counted, because the source's own records keep the letters they were
        // written with, and those are lopsided here.
        if (k >= c.questions) {
          ++letters[static_cast<std::size_t>(filled.bank.records[k].right - 1)];
          ++repeats;
        }
        // Looks back across the border between two quizzes as well. With a single question a
        // direct repeat cannot be avoided, so that case is left out.
        if (k > 0 && c.questions > 1) {
          EXPECT_NE(filled.origin[k], filled.origin[k - 1]) << what << ": record " << k << " asks the one before again";
        }
      }
      // A quiz of 20 can do without repeats only if the source has at least 20 questions; the
      // smaller sources are exempt.
      if (c.questions >= static_cast<std::size_t>(bank::kQuizLength)) {
        EXPECT_EQ(questions.size(), static_cast<std::size_t>(bank::kQuizLength))
            << what << ": quiz " << quiz / bank::kQuizLength + 1 << " asks a question twice";
      }
      const auto [fewest, most] = std::minmax_element(letters.begin(), letters.end());
      // Holds for partly filled quizzes too. With 23 questions, quiz 2 has 3 of the source's own
      // and 17 repeats, which spread as 5, 4, 4 and 4. A quiz without repeats has four zeros and
      // passes.
      EXPECT_LE(*most - *fewest, 1) << what << ": the repeats of quiz " << quiz / bank::kQuizLength + 1
                                     << " favour a letter";
      // With 20 repeats the even spread is exact, five for each letter.
      if (repeats == static_cast<std::size_t>(bank::kQuizLength)) {
        EXPECT_EQ(*most, 5) << what;
      }
    }
  }
}

TEST(BankArrange, TheSameSeedMakesTheSameBankAndAnotherSeedAnother) {
  const bank::Bank source = numberedBank(40);
  bank::ArrangeOptions options;
  options.fillTo = 500;
  options.shuffleAnswers = true;
  options.seed = 7;
  // Filling and shuffling are both switched on, so whatever either of them draws at random has to
  // follow from the seed.
  const auto first = bank::encodeBank(bank::arrangeBank(source, options).bank);
  EXPECT_EQ(bank::encodeBank(bank::arrangeBank(source, options).bank), first);
  options.seed = 8;
  EXPECT_NE(bank::encodeBank(bank::arrangeBank(source, options).bank), first);
  // The generator's own numbers are fixed, whatever the standard library: a
  // bank made from a seed today is the bank that seed makes anywhere.
  bank::SeededRandom random(1);
  EXPECT_EQ(random.next(), 0x910A2DEC89025CC1ull);
}

TEST(BankArrange, ShuffledAnswersKeepHowOftenEachLetterIsRight) {
  const bank::Bank source = numberedBank(40, "aaaaabbbcd");  // A 20, B 12, C 4, D 4
  bank::ArrangeOptions options;
  options.shuffleAnswers = true;
  const bank::ArrangedBank shuffled = bank::arrangeBank(source, options);
  // fillTo is left at its default, which adds no records.
  ASSERT_EQ(shuffled.bank.records.size(), 40u);
  expectSameQuestions(source, shuffled, "shuffled");
  std::array<int, 4> before{}, after{};
  std::size_t moved = 0;
  for (std::size_t k = 0; k < 40; ++k) {
    // Only answers move within their questions, so record k still comes from source question k.
    EXPECT_EQ(shuffled.origin[k], k) << "the questions keep their order";
    ++before[static_cast<std::size_t>(source.records[k].right - 1)];
    ++after[static_cast<std::size_t>(shuffled.bank.records[k].right - 1)];
    if (shuffled.bank.records[k].right != source.records[k].right) ++moved;
  }
  EXPECT_EQ(after, before);
  // A copy of the source would pass the other checks of this test; this one proves that answers
  // were moved at all. Half of the 40 is asked for and not all, since a question may draw its old
  // letter again.
  EXPECT_GE(moved, 20u) << "most right answers move to another letter";
}

// The findings of check for a bank built from the source, as build tells them.
std::vector<std::string> buildFindings(const std::string& text, std::size_t fillTo = 0) {
  const auto compiled = bank::compileSource(text);
  EXPECT_TRUE(compiled.errors.empty()) << compiled.errors[0].message;
  bank::ArrangeOptions options;
  // 0 leaves the bank at the size of its source.
  options.fillTo = fillTo;
  const bank::ArrangedBank arranged = bank::arrangeBank(compiled.bank, options);
  // Holds the addresses of two locals, so the findings must be made before this function returns,
  // as they are in the next statement.
  const bank::BuildPlaces places{"src.txt", "disk/CATEGORY.A", &compiled.questions, &arranged.origin};
  return bank::findingsInSource(bank::checkBank(bank::encodeBank(arranged.bank), 1), places);
}

TEST(BuildFindings, AreToldAtTheSourceLineOfTheQuestionTheSourceCounts) {
  // Question 2 (line 10) names its right answer; question 4 (line 24) asks question 1 again.
  std::string text = "title: Findings\n";
  text += choices("Which planet is known | as the Red Planet?", {"Venus", "Mars", "Jupiter", "Saturn"}, 'b');
  text += choices("Which liberator gave his name | to Bolivia?", {"San Martin", "O'Higgins", "Sucre", "Simon Bolivar"}, 'd');
  text += choices("Which gas do plants take in?", {"Oxygen", "Carbon dioxide", "Helium", "Argon"}, 'b');
  text += choices("Which planet is known | as the Red Planet?", {"Mercury", "Mars", "Pluto", "Earth"}, 'b');
  const std::string bolivia =
      "src.txt:10: warning: question 2: the question's word \"Bolivia\" gives away the right answer \"Simon Bolivar\"; "
      "no wrong answer shares it";
  const std::string again = "src.txt:24: warning: question 4 asks the same question as question 1 (src.txt:3)";
  const std::string opening = "disk/CATEGORY.A: warning: 2 questions (50.0%) begin \"which planet is known as\"; keep "
                              "each opening of five words to 8% of the bank";
  const std::string shortOpening = "disk/CATEGORY.A: warning: 2 questions (50.0%) begin \"which planet is known\"; "
                                   "keep each opening of four words to 10% of the bank";
  // What belongs to no question is told of the bank.
  EXPECT_EQ(buildFindings(text),
            (std::vector<std::string>{
                "disk/CATEGORY.A: error: the file has 642 bytes (4 records); a bank of category A holds 500 records, "
                "76530 bytes",
                "disk/CATEGORY.A: error: the next quiz would start at record 0 and run past the last record", bolivia,
                opening, shortOpening, again}));
  // Filled, the bank asks every question again on purpose: that is no finding,
  // and what a repeat finds again is told once. That four questions fill the
  // bank with four openings is true of the bank, and told.
  const auto openings = [](int count, const char* words, const char* rule) {
    // Dividing by 5 gives the percentage of 500 records: 250 is 50% and 125 is 25%. It fits only
    // that bank size and counts divisible by five.
    return "disk/CATEGORY.A: warning: " + std::to_string(count) + " questions (" + std::to_string(count / 5) +
           ".0%) begin \"" + words + "\"; keep each opening of " + rule + " of the bank";
  };
  const char* five = "five words to 8%";
  const char* four = "four words to 10%";
  // Each of the four questions is asked 125 times, and the two with one opening add up to 250. The
  // two errors about size and position are gone because the bank now has its 500 records, and the
  // Bolivia warning appears once although 125 records cause it.
  EXPECT_EQ(buildFindings(text, 500),
            (std::vector<std::string>{bolivia, openings(250, "which planet is known as", five),
                                      openings(125, "which liberator gave his name", five),
                                      openings(125, "which gas do plants take", five),
                                      openings(250, "which planet is known", four),
                                      openings(125, "which liberator gave his", four),
                                      openings(125, "which gas do plants", four), again}));
}

TEST(BankFormat, CategoriesComeFromTheExtension) {
  // Only the letter of the extension counts: folders are skipped and small letters are accepted. A
  // to D give 1 to 4, and other names give no value.
  EXPECT_EQ(bank::categoryFromName("CATEGORY.A"), 1);
  EXPECT_EQ(bank::categoryFromName("disk/category.d"), 4);
  EXPECT_EQ(bank::categoryFromName("CATEGORY.E"), std::nullopt);
  EXPECT_EQ(bank::categoryFromName("bank.bin"), std::nullopt);
  // The header and the records together: 30 + 500 * 153 = 76530, and 30 + 260 * 153 = 39810.
  EXPECT_EQ(bank::fileSizeFor(1), 76530u);
  EXPECT_EQ(bank::fileSizeFor(4), 39810u);
}

}  // namespace
