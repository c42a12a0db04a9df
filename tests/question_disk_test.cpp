// The bundled question disk: four full banks the game can play to their wrap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "bank_check.h"
#include "bank_format.h"
#include "bank_source.h"
#include "bank_wording.h"
#include "game_fixture.h"
#include "questions/category_choice.h"
#include "questions/question_bank.h"
#include "shell/settings_file.h"

namespace {

const kt::fs::path kSources = kt::fs::path(KWIZZO_SOURCE_DIR) / "questions";
const kt::fs::path kDisk = kt::fs::path(KWIZZO_BUNDLED_DISKS) / "question-disk";
const char* const kSourceNames[] = {"science-and-nature", "history", "geography", "words-and-books"};

// Categories count from 1, so 3 reads CATEGORY.C. The text is copied into bytes because the bank
// functions work on bytes.
std::vector<std::uint8_t> bankBytes(int category) {
  const std::string text = kt::readFile(kDisk / ("CATEGORY." + std::string(1, static_cast<char>('A' + category - 1))));
  return {text.begin(), text.end()};
}

// Each bank must have its exact size, no errors, no repeated questions or answer sets, no run
// longer than four, and a balanced spread of right answers. Warnings are left to the later tests.
TEST(QuestionDisk, EveryBankHasItsSizeAndPassesTheCheck) {
  for (int category = 1; category <= 4; ++category) {
    const auto bytes = bankBytes(category);
    // The sizes fit 153 bytes a question and 30 more: 25 quizzes of 20 make 500 × 153 + 30 =
    // 76530, and 13 quizzes make 260 × 153 + 30 = 39810. A changed number of quizzes changes these
    // figures and those in the play test.
    EXPECT_EQ(bytes.size(), category == 4 ? 39810u : 76530u);
    const bank::CheckReport report = bank::checkBank(bytes, category);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(report.errors.empty()) << category << ": " << report.errors.front();
    EXPECT_TRUE(report.stats.repeatedAnswerSets.empty()) << category;
    EXPECT_TRUE(report.stats.repeatedQuestions.empty()) << category;
    EXPECT_LE(report.stats.longestRun, 4u) << category;
    // Each answer position has to be right in 22 to 28 percent of the records; for 500 records
    // that is 110 to 140.
    for (const std::size_t n : report.stats.rightCounts) {
      const double share = 100.0 * static_cast<double>(n) / static_cast<double>(report.stats.records);
      EXPECT_GE(share, 22.0) << category;
      EXPECT_LE(share, 28.0) << category;
    }
    const std::string title = bank::trimRight(bank::rawTitle(bytes));
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(std::string(bank::rawPosition(bytes)), "0000000030");
  }
}

// Runs the tool itself through the shell, so its command line and exit status are tested too. Its
// normal output is dropped.
TEST(QuestionDisk, KwizzoBankCheckPassesOnIt) {
  const std::string command = std::string(KWIZZO_BANK_TOOL) + " check " + kDisk.string() + " >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// Questions are taken in source order, twenty to a quiz, so moving one in the source can unbalance
// two quizzes. A shorter last group would still need three of each level.
TEST(QuestionDisk, EveryQuizMixesEasyMediumAndHard) {
  for (const char* name : kSourceNames) {
    const auto compiled = bank::compileSource(kt::readFile(kSources / (std::string(name) + ".txt")));
    ASSERT_TRUE(compiled.errors.empty()) << name;
    for (std::size_t start = 0; start < compiled.questions.size(); start += 20) {
      std::map<std::string, int> levels;
      for (std::size_t k = start; k < start + 20 && k < compiled.questions.size(); ++k) {
        ++levels[compiled.questions[k].level];
      }
      for (const char* level : {"easy", "medium", "hard"}) {
        // Looking up a level that did not occur adds it with a count of 0, so a missing level
        // fails here.
        EXPECT_GE(levels[level], 3) << name << " quiz " << start / 20 + 1 << " " << level;
      }
    }
  }
}

// The map lives across all four banks, so a repeat within one category is caught as well as one
// between two.
TEST(QuestionDisk, NoQuestionIsAskedTwiceAcrossTheCategories) {
  std::map<std::string, std::string> seen;
  for (int category = 1; category <= 4; ++category) {
    const auto bytes = bankBytes(category);
    for (std::size_t k = 0; k < bank::wholeRecords(bytes); ++k) {
      const bank::RawRecord r = bank::rawRecord(bytes, k);
      const std::string question = bank::trimRight(r.line1) + " " + bank::trimRight(r.line2);
      const std::string where = std::to_string(category) + ":" + std::to_string(k);
      // emplace keeps the first entry when the question is already there, so the message can name
      // both places.
      const auto [it, fresh] = seen.emplace(question, where);
      EXPECT_TRUE(fresh) << question << " at " << it->second << " and " << where;
    }
  }
}

// Two checks on wording: in each bank the most common opening may begin at most 8 percent of the
// questions, and the questions that give away their answer must be exactly the ones listed.
TEST(QuestionDisk, NoOpeningFillsABankAndOnlyWordOriginsNameTheirAnswer) {
  // Reviewed by hand: these ask where a name comes from, so the shared word is the point.
  const std::set<std::string> wordOrigins = {
      "Which dinosaur's name means tyrant lizard king?",
      "Which English word comes from the name of Tantalus?",
      "The month of January is named after which Roman god?",
  };
  std::set<std::string> namingTheirAnswer;
  for (int category = 1; category <= 4; ++category) {
    const auto bytes = bankBytes(category);
    std::vector<std::string> questions;
    for (std::size_t k = 0; k < bank::wholeRecords(bytes); ++k) {
      const bank::RawRecord r = bank::rawRecord(bytes, k);
      // The outer trim removes the joining space when the second line is blank; without it a
      // one-line question would not match its entry in the list.
      const std::string question = bank::trimRight(bank::trimRight(r.line1) + " " + bank::trimRight(r.line2));
      std::array<std::string, 4> answers;
      for (std::size_t i = 0; i < 4; ++i) answers[i] = bank::trimRight(r.answers[i].substr(0, bank::kAnswerWidth));
      // The record holds the right answer as a digit character, and giveAway takes it as a number.
      if (bank::giveAway(question, answers, r.right - '0')) namingTheirAnswer.insert(question);
      questions.push_back(question);
    }
    const auto openings = bank::commonOpenings(questions, 1);
    ASSERT_FALSE(openings.empty()) << category;
    // Multiplying both sides keeps the comparison in whole numbers: of 500 questions, 40 may share
    // an opening.
    EXPECT_LE(openings[0].count * 100, questions.size() * 8) << category << ": " << openings[0].words;
  }
  // Equality works both ways: a new question that names its answer fails, and so does a listed one
  // that was reworded or removed.
  EXPECT_EQ(namingTheirAnswer, wordOrigins);
}

// History (B) and geography (C) are edited until check has nothing to say of
// how their quizzes are put together and worded.
TEST(QuestionDisk, HistoryAndGeographyGiveCheckNothingToWarnAbout) {
  for (const int category : {2, 3}) {
    for (const bank::Warning& w : bank::checkBank(bankBytes(category), category).warnings) {
      // Each warning is a failure of its own that does not stop the loop, so one run shows them
      // all.
      ADD_FAILURE() << "category " << static_cast<char>('A' + category - 1) << ": " << bank::warningText(w);
    }
  }
}

// Science (A) and words (D) keep only the word-origin questions that the test
// above lists: check's other warnings (one quiz's questions answering each
// other, awkward line breaks, a right answer twice) would show in play.
TEST(QuestionDisk, ScienceAndWordsGiveCheckNothingButTheirWordOriginsToWarnAbout) {
  for (const int category : {1, 4}) {
    for (const bank::Warning& w : bank::checkBank(bankBytes(category), category).warnings) {
      // Give-aways are passed over here because the test of openings and word origins already
      // compares them with its exact list.
      if (w.kind == bank::WarningKind::kGiveAway) continue;
      ADD_FAILURE() << "category " << static_cast<char>('A' + category - 1) << ": " << bank::warningText(w);
    }
  }
}

class QuestionDiskPlayTest : public kt::GameTest {};

// Plays a copy of the disk in drive B, loading each bank's quizzes in turn and one more, and
// checks that every question arrives filled in.
TEST_F(QuestionDiskPlayTest, TheGameLoadsEveryQuizOfEveryCategoryUntilItsWrap) {
  kt::TempDir dir;
  const auto disk = dir.folder("disk");
  for (const auto& entry : kt::fs::directory_iterator(kDisk)) {
    kt::fs::copy_file(entry.path(), disk / entry.path().filename());
  }
  config.drives[1] = disk;
  kwizzo::setDrive(kwizzo::Settings.questionDrive, "B:");
  for (int category = 1; category <= 4; ++category) {
    const int quizzes = category == 4 ? 13 : 25;
    std::set<std::string> firstQuestions;
    for (int quiz = 0; quiz <= quizzes; ++quiz) {  // one more: the bank wraps to its start
      kwizzo::CurrentCategory = static_cast<std::int16_t>(category);
      // Cleared before each load, so text left from the previous quiz cannot pass for newly loaded
      // text.
      for (auto& q : kwizzo::QuizQuestions) q = {};
      const pc::RunResult result = inProgram([] { kwizzo::loadQuiz(); });
      ASSERT_EQ(result.status, 0) << "category " << category << " quiz " << quiz;
      for (const kwizzo::Question& q : kwizzo::QuizQuestions) {
        ASSERT_EQ(std::string(q.line1.data()).size(), 36u) << category << "/" << quiz;
        ASSERT_NE(q.line1[0], ' ') << category << "/" << quiz;
        for (const auto& answer : q.answers) {
          ASSERT_EQ(std::string(answer.data()).size(), 19u) << category << "/" << quiz;
          ASSERT_NE(answer[0], ' ');
        }
        ASSERT_GE(q.correctAnswer, 1);
        ASSERT_LE(q.correctAnswer, 4);
      }
      // Both lines: with breaks chosen between phrases, two questions may share a first line.
      firstQuestions.insert(std::string(kwizzo::QuizQuestions[0].line1.data()) + "/" +
                            kwizzo::QuizQuestions[0].line2.data());
    }
    // 26 loads of a 25-quiz bank must show 25 different first questions: fewer means a quiz came
    // up again too early, and 26 means the bank did not wrap.
    EXPECT_EQ(firstQuestions.size(), static_cast<std::size_t>(quizzes)) << "after the last quiz the bank starts again";
  }
}

}  // namespace
