// The settings file, the high-score file and the question banks as the game reads them.
#include <cstring>

#include "game_fixture.h"
#include "pc/dos_services.h"
#include "questions/category_choice.h"
#include "questions/question_bank.h"
#include "shell/settings_file.h"

namespace {

using kwizzo::Settings;

// Gives the emulated PC a temporary folder as drive A. Names without a drive letter, such as
// qg.dat, are found there too, so a test can prepare a file from outside and check afterwards what
// the game wrote.
class FilesTest : public kt::GameTest {
 protected:
  FilesTest() {
    disk_ = dir_.folder("disk");
    config.drives[0] = disk_;
  }
  // The file is opened, used and closed within one program run, so its contents are complete on
  // disk when this returns. If the open fails, ASSERT_NE leaves just the inner function: `use` is
  // skipped and the test is marked as failed, but it carries on after the call.
  void withFile(const std::string& name, const std::string& mode, const std::function<void(pc::DosFile&)>& use) {
    inProgram([&] {
      pc::DosFile* file = pc::dosOpen(name, mode);
      ASSERT_NE(file, nullptr) << name;
      use(*file);
      pc::dosClose(file);
    });
  }

  kt::TempDir dir_;
  kt::fs::path disk_;
};

// The twenty characters are four keys of three digits (049 050 051 052), four flags of one digit
// (0 1 1 1) and two drives of two characters (A: B:), which makes 12 + 4 + 4.
TEST_F(FilesTest, SettingsAreWrittenInTheTwentyCharacterFormat) {
  Settings.answerKeys = {49, 50, 51, 52};
  Settings.hasMono = 0;
  Settings.hasColour = 1;
  Settings.colourMode = 1;
  Settings.soundOn = 1;
  kwizzo::setDrive(Settings.gameDrive, "A:");
  kwizzo::setDrive(Settings.questionDrive, "B:");
  withFile("qg.dat", "w", [](pc::DosFile& f) { kwizzo::writeSettings(f); });
  EXPECT_EQ(kt::readFile(disk_ / "qg.dat"), "0490500510520111A:B:");

  // Cleared so that the values compared below can have come only from the file.
  Settings = {};
  withFile("qg.dat", "r", [](pc::DosFile& f) { kwizzo::readSettings(f); });
  EXPECT_EQ(Settings.answerKeys, (std::array<std::uint16_t, 4>{49, 50, 51, 52}));
  EXPECT_EQ(std::tuple(Settings.hasMono, Settings.hasColour, Settings.colourMode, Settings.soundOn),
            std::tuple(0, 1, 1, 1));
  EXPECT_EQ(kwizzo::driveText(Settings.gameDrive), "A:");
  EXPECT_EQ(kwizzo::driveText(Settings.questionDrive), "B:");
}

TEST_F(FilesTest, ReadingSettingsStopsAtTheFirstFieldThatDoesNotMatch) {
  struct Case {
    std::string file;
    std::array<std::uint16_t, 4> keys;
    std::array<int, 4> flags;
    std::string game, questions;
  };
  // In the second row the third key meets an 'x', so that key and all the fields after it stay
  // zero or empty. Drive texts are taken unchecked, as "/e" and ".." show. In the last row "-01"
  // is read as -1, which an unsigned 16-bit key holds as 65535, and the blanks before a flag or
  // drive are skipped.
  const Case cases[] = {
      {"0970980991001101", {97, 98, 99, 100}, {1, 1, 0, 1}, "", ""},
      {"097098x991001101A:B:", {97, 98, 0, 0}, {0, 0, 0, 0}, "", ""},
      {"", {0, 0, 0, 0}, {0, 0, 0, 0}, "", ""},
      {"0970980991001101/e..", {97, 98, 99, 100}, {1, 1, 0, 1}, "/e", ".."},
      {"-01098099100 1 1 0 1 C: C:", {65535, 98, 99, 100}, {1, 1, 0, 1}, "C:", "C:"},
  };
  for (const Case& c : cases) {
    kt::writeFile(disk_ / "qg.dat", c.file);
    Settings = {};
    withFile("qg.dat", "r", [](pc::DosFile& f) { kwizzo::readSettings(f); });
    EXPECT_EQ(Settings.answerKeys, c.keys) << c.file;
    EXPECT_EQ((std::array<int, 4>{Settings.hasMono, Settings.hasColour, Settings.colourMode, Settings.soundOn}),
              c.flags)
        << c.file;
    EXPECT_EQ(kwizzo::driveText(Settings.gameDrive), c.game) << c.file;
    EXPECT_EQ(kwizzo::driveText(Settings.questionDrive), c.questions) << c.file;
  }
}

TEST_F(FilesTest, HighScoreReadsTwoCharactersAndWritesTwoDigits) {
  // At most two characters make up the number: "100" gives 10, and in "-3" the sign takes one of
  // the two places. Blanks in front don't count towards the width, so "  9" still gives 9.
  const std::pair<std::string, int> reads[] = {{"85", 85}, {"07", 7}, {"100", 10}, {"", 0},
                                               {"  9", 9}, {"xx", 0}, {"-3", -3}};
  for (const auto& [text, value] : reads) {
    kt::writeFile(disk_ / "hiscore.dat", text);
    kwizzo::HighScore = 0;
    withFile("hiscore.dat", "r", [](pc::DosFile& f) { kwizzo::readHighScore(f); });
    EXPECT_EQ(kwizzo::HighScore, value) << '"' << text << '"';
  }
  // Opening with "rw" keeps the old contents, and the score goes over the first two characters: 5
  // becomes "05" and the rest of the file stays.
  kt::writeFile(disk_ / "hiscore.dat", "42 and more");
  kwizzo::HighScore = 5;
  withFile("hiscore.dat", "rw", [](pc::DosFile& f) { kwizzo::writeHighScore(f); });
  EXPECT_EQ(kt::readFile(disk_ / "hiscore.dat"), "05 and more");
}

TEST(DiskSwap, OnlyOneFloppyDriveForBothDisksNeedsASwap) {
  // A swap is needed when both drive texts are the same and are "A:" or "B:". Equal hard disk
  // letters, empty texts and a lower-case "a:" give false.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"A:", "A:", true}, {"B:", "B:", true}, {"A:", "B:", false}, {"C:", "C:", false},
      {"D:", "D:", false}, {"", "", false}, {"a:", "a:", false}};
  for (const auto& [game, questions, swap] : cases) {
    kwizzo::setDrive(Settings.gameDrive, game);
    kwizzo::setDrive(Settings.questionDrive, questions);
    EXPECT_EQ(kwizzo::needsDiskSwap(), swap) << game << questions;
  }
}

class BankTest : public FilesTest {
 protected:
  // The base constructors have already run and cleared the program memory, so the values set here
  // survive until the test begins.
  BankTest() {
    kwizzo::setDrive(Settings.questionDrive, "A:");
    kwizzo::CurrentCategory = 1;
  }
  // Loads a quiz from CATEGORY.A holding `bytes`; gives the file afterwards.
  std::string load(const std::string& bytes, std::int16_t category = 1) {
    // Category 1 gives CATEGORY.A and category 4 gives CATEGORY.D.
    const std::string name = std::string("CATEGORY.") + static_cast<char>('A' + category - 1);
    // The bank is written anew for each call. To go on from an earlier quiz, a test passes in the
    // bytes that the earlier call returned, with the position already moved on.
    kt::writeFile(disk_ / name, bytes);
    kwizzo::CurrentCategory = category;
    const pc::RunResult result = inProgram([] { kwizzo::loadQuiz(); });
    EXPECT_EQ(result.status, 0) << "no fatal error";
    return kt::readFile(disk_ / name);
  }
  // A bank starts with a 20-character title and a 10-digit position, so the records begin at byte
  // 30. Each record has 153 bytes: two question lines of 36, four answers of 20 and one digit for
  // the right answer.
  static std::string position(const std::string& bank) { return bank.substr(20, 10); }
  static std::string text(const std::array<char, 37>& field) { return field.data(); }
};

TEST_F(BankTest, AFreshBankGivesItsFirstTwentyRecordsAndMovesOn) {
  const std::string bank = load(kt::fixtureBank(1, 40));
  // A quiz takes 20 records of 153 bytes, so the position moves from 30 to 30 + 3060 = 3090.
  EXPECT_EQ(position(bank), "0000003090");
  for (std::size_t i = 0; i < 20; ++i) {
    const auto& q = kwizzo::QuizQuestions[i];
    EXPECT_EQ(text(q.line1), kt::padded("Question 1-" + std::to_string(i), 36));
    EXPECT_EQ(std::string(q.answers[2].data()), kt::padded("Answer C of " + std::to_string(i), 19));
    EXPECT_EQ(q.correctAnswer, kt::fixtureRight(i));
  }
  // The returned bank now holds 3090, which is record (3090 - 30) / 153 = 20, so the second quiz
  // begins where the first one ended.
  load(bank);
  EXPECT_EQ(text(kwizzo::QuizQuestions[0].line1), kt::padded("Question 1-20", 36));
}

TEST_F(BankTest, PositionsWrapPastTheLimitOfTheirCategory) {
  struct Case {
    std::int16_t category;
    std::int64_t stored;
    std::string firstQuestion;  // of the quiz loaded
    std::string written;
  };
  const std::int64_t record480 = 30 + 153 * 480;
  const std::int64_t record240 = 30 + 153 * 240;
  // For category 1 the limit is 76500: that value is still used, and 76501 goes back to byte 30. A
  // position used as it stands is written back 3060 higher, so record 480 at 73470 gives 76530,
  // which wraps on the next load. Category 4 has a lower limit, and 38251 is already past it.
  const Case cases[] = {
      {1, record480, "Question 1-480", "0000076530"},
      {1, 76530, "Question 1-0", "0000003090"},
      {1, 76500, "", "0000079560"},  // the limit itself is used as it reads
      {1, 76501, "Question 1-0", "0000003090"},
      {4, record240, "Question 4-240", "0000039810"},
      {4, 39810, "Question 4-0", "0000003090"},
      {4, 38251, "Question 4-0", "0000003090"},
  };
  for (const Case& c : cases) {
    // These sizes make the last quiz before the wrap end exactly at the end of the bank: records
    // 480 to 499 of 500, and 240 to 259 of 260.
    const std::size_t records = c.category == 4 ? 260 : 500;
    const std::string after = load(kt::fixtureBank(c.category, records, c.stored), c.category);
    EXPECT_EQ(position(after), c.written) << c.stored;
    if (!c.firstQuestion.empty()) {
      EXPECT_EQ(kt::trimmed(text(kwizzo::QuizQuestions[0].line1)), c.firstQuestion) << c.stored;
    }
  }
}

TEST_F(BankTest, APositionTooLargeForItsNumberStartsAtTheFirstRecordAndStaysInItsField) {
  struct Case {
    std::string stored;
    std::string firstQuestion;
    std::string written;
  };
  const Case cases[] = {
      {"2147483647", "Question 1-0", "0000003090"},  // the largest number: past the limit, wraps
      {"2147483648", "Question 1-0", "0000003090"},  // one more no longer fits
      {"3000000000", "Question 1-0", "0000003090"},
      {"4294967295", "Question 1-0", "0000003090"},
      {"9999999999", "Question 1-0", "0000003090"},
      {"-999999999", "", "-999996939"},  // the most negative a field holds: used as it reads
  };
  for (const Case& c : cases) {
    std::string bank = kt::fixtureBank(1, 40);
    // Ten characters replace ten, so the bank keeps its size and its records keep their offsets.
    bank.replace(20, 10, c.stored);
    const std::string after = load(bank);
    // The records begin right after the position field, so a number written with more than ten
    // characters would run into the first question. The negative row fills the field exactly:
    // -999999999 + 3060 is -999996939.
    EXPECT_EQ(after.size(), bank.size()) << c.stored;
    EXPECT_EQ(position(after), c.written) << c.stored;
    EXPECT_EQ(after.substr(30, 36), bank.substr(30, 36)) << c.stored << ": the first question stays as it was";
    EXPECT_TRUE(after.compare(30, std::string::npos, bank, 30) == 0) << c.stored << ": and so do all the others";
    if (!c.firstQuestion.empty()) {
      EXPECT_EQ(kt::trimmed(text(kwizzo::QuizQuestions[0].line1)), c.firstQuestion) << c.stored;
    }
  }
}

TEST_F(BankTest, FieldsAreReadFromTheirOwnOffsetsUnderTheTextRules) {
  std::string bank = kt::fixtureBank(1, 40);
  const std::size_t r0 = 30;
  bank.replace(r0, 10, "Early\nstop");           // a line feed inside question line 1
  bank.replace(r0 + 36, 6, "CR\r\nLF");          // CR LF arrives as LF
  bank.replace(r0 + 72 + 19, 1, "Z");            // the 20th byte of answer A
  bank.replace(r0 + 153 + 36, 3, "a\rb");         // a lone CR stays
  const std::string after = load(bank);
  const auto& q0 = kwizzo::QuizQuestions[0];
  EXPECT_EQ(text(q0.line1), "Early\n") << "the line feed ends the field and stays in it";
  EXPECT_EQ(text(q0.line2), "CR\n") << "CR LF arrives as one LF, which ends the field";
  EXPECT_EQ(std::string(q0.answers[0].data()), kt::padded("Answer A of 0", 19)) << "no Z";
  EXPECT_EQ(std::string(q0.answers[1].data()), kt::padded("Answer B of 0", 19));
  EXPECT_EQ(q0.correctAnswer, 1);
  EXPECT_EQ(text(kwizzo::QuizQuestions[1].line2).substr(0, 3), "a\rb");
}

TEST_F(BankTest, RecordsBeyondTheDataAreEmptyAndKeepTheirRightAnswer) {
  // A number that no load here would leave by chance in all records, so that a 3 afterwards marks
  // a record whose answer was not read.
  for (auto& q : kwizzo::QuizQuestions) q.correctAnswer = 3;
  std::string bank = kt::fixtureBank(1, 40).substr(0, 30 + 153 * 10 + 80);  // ends inside record 10
  bank[30 + 153 * 5 + 40] = '\x1A';  // and a Ctrl-Z ends the data inside record 5
  load(bank);
  EXPECT_EQ(text(kwizzo::QuizQuestions[4].line1), kt::padded("Question 1-4", 36));
  EXPECT_EQ(text(kwizzo::QuizQuestions[5].line1), kt::padded("Question 1-5", 36));
  EXPECT_EQ(text(kwizzo::QuizQuestions[5].line2), "seco") << "the data ends at the Ctrl-Z";
  EXPECT_EQ(std::string(kwizzo::QuizQuestions[5].answers[0].data()), "");
  EXPECT_EQ(kwizzo::QuizQuestions[5].correctAnswer, 3) << "nothing to read: the old number stays";
  EXPECT_EQ(kwizzo::QuizQuestions[19].correctAnswer, 3);
  EXPECT_EQ(kwizzo::QuizQuestions[4].correctAnswer, 1);
}

TEST_F(BankTest, ShortGarbledAndEmptyBanksLoadWithoutHarm) {
  for (const std::string& bytes : {std::string(), std::string("short"), std::string(5000, '\xFF'),
                                   std::string("Title               notdigits!") + std::string(400, '9')}) {
    const std::string after = load(bytes);
    // Even an empty bank has grown to 30 bytes, because the position is written at bytes 20 to 29
    // whatever was there before.
    EXPECT_GE(after.size(), 30u);
    EXPECT_EQ(after.substr(0, std::min<std::size_t>(bytes.size(), 20)), bytes.substr(0, 20))
        << "only the position field is written";
    EXPECT_EQ(position(after), "0000003090") << "a position without digits starts at the first record";
  }
}

TEST_F(BankTest, ACorrectAnswerRunsOnIntoADigitAfterIt) {
  std::string bank = kt::fixtureBank(1, 40);
  // The right answer of record 0 is the last byte before record 1. Reading the number doesn't stop
  // at the record's end: "1" and the "1999" that follows make 11999, and the next letter ends it.
  bank.replace(30 + 153, 4, "1999");  // question 1 begins with digits
  load(bank);
  EXPECT_EQ(kwizzo::QuizQuestions[0].correctAnswer, 11999) << "the original's reading, kept";
}

TEST_F(BankTest, AMissingOrReadOnlyBankIsAFatalError) {
  kt::writeFile(disk_ / "CATEGORY.A", kt::fixtureBank(1, 40));
  kt::fs::permissions(disk_ / "CATEGORY.A", kt::fs::perms::owner_read);
  kwizzo::CurrentCategory = 1;
  // The program's own message takes its name from CategoryTitle and not from the file, so the
  // title is set by hand for a load that fails.
  std::strcpy(kwizzo::CategoryTitle.data(), "Fixture A");
  const pc::RunResult result = inProgram([] { kwizzo::loadQuiz(); });
  EXPECT_TRUE(result.programEnded);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(host.output, "Error 1 in file Fixture A\n");
}

}  // namespace
