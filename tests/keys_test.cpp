// The key reader, the key names and the answer keys' BIOS words.
#include "config/key_names.h"
#include "config/key_reader.h"
#include "game_fixture.h"
#include "questions/question_bank.h"
#include "shell/settings_file.h"

namespace {

// Runs the key reader inside the test program, fed from the simulated host's key queue.
class KeyReaderTest : public kt::GameTest {
 protected:
  // Queues a single key word and returns what the reader made of it. The start value -999 lies
  // outside the range of a signed byte, so it shows up as a failure if the reader never returns.
  int codeFor(std::uint16_t word) {
    host.keys = {word};
    int code = -999;
    inProgram([&] { code = kwizzo::getKeyCode(); });
    return code;
  }
};

TEST_F(KeyReaderTest, OrdinaryKeysGiveTheirCharacter) {
  // A BIOS key word holds the scan code in the high byte and the character in the low byte: 0x1E61
  // is scan 0x1E with character 0x61, which is 97.
  EXPECT_EQ(codeFor(0x1E61), 97);
  EXPECT_EQ(codeFor(0x1E41), 65);
  EXPECT_EQ(codeFor(0x3920), 32);
  EXPECT_EQ(codeFor(0x1C0D), 13);
  EXPECT_EQ(codeFor(0x011B), 27);
  EXPECT_EQ(codeFor(0x0300), 0) << "Ctrl-2 types NUL";
  EXPECT_EQ(codeFor(0x8500), 0) << "a scan code without an entry";
}

TEST_F(KeyReaderTest, ExtendedKeysGiveTheirCodesAsSignedBytes) {
  struct Case {
    std::uint8_t scan;
    int code;
  };
  // The codes are written here as unsigned bytes; the checks below turn them into the signed
  // values that the reader returns.
  std::vector<Case> cases = {
      {0x47, 0x8A}, {0x4B, 0x8B}, {0x4F, 0x8C}, {0x48, 0x8D}, {0x50, 0x8E}, {0x49, 0x9A},
      {0x4D, 0x9B}, {0x51, 0x9C}, {0x52, 0x9D}, {0x53, 0x9E}, {0x0F, 0x8F}, {0x72, 0xAE},
      {0x73, 0xAB}, {0x74, 0xBB}, {0x75, 0xAC}, {0x76, 0xBC}, {0x77, 0xAA}, {0x81, 0xB0},
      {0x82, 0xBD}, {0x83, 0xBE}, {0x84, 0xBA},
  };
  for (int i = 0; i < 10; ++i) {
    // The four rows are F1 to F10 plain, then with Shift, Ctrl and Alt. For i = 9 the plain row
    // gives scan 0x44 and code 0x89.
    cases.push_back({static_cast<std::uint8_t>(0x3B + i), 0x80 + i});
    cases.push_back({static_cast<std::uint8_t>(0x54 + i), 0x90 + i});
    cases.push_back({static_cast<std::uint8_t>(0x5E + i), 0xA0 + i});
    cases.push_back({static_cast<std::uint8_t>(0x68 + i), 0xE0 + i});
  }
  // Scans 0x78 to 0x80 give 0xB1 to 0xB9. The tenth key of the row, scan 0x81, gives 0xB0 and so
  // breaks the run; it is in the list above.
  for (int i = 0; i < 9; ++i) cases.push_back({static_cast<std::uint8_t>(0x78 + i), 0xB1 + i});
  // Codes are not unique in these rows: 0xD8 is expected for scans 0x11, 0x23 and 0x2D, so a code
  // alone does not tell which key was pressed.
  const int top[] = {0xD1, 0xD8, 0xC5, 0xD2, 0xD4, 0xD9, 0xD5, 0xC9, 0xCF, 0xD0};
  const int home[] = {0xC1, 0xD3, 0xC4, 0xD6, 0xD7, 0xD8, 0xDA, 0xDB, 0xDC};
  const int bottom[] = {0xDA, 0xD8, 0xC3, 0xD6, 0xC2, 0xCE, 0xCD};
  for (int i = 0; i < 10; ++i) cases.push_back({static_cast<std::uint8_t>(0x10 + i), top[i]});
  for (int i = 0; i < 9; ++i) cases.push_back({static_cast<std::uint8_t>(0x1E + i), home[i]});
  for (int i = 0; i < 7; ++i) cases.push_back({static_cast<std::uint8_t>(0x2C + i), bottom[i]});
  for (const Case& c : cases) {
    // A zero low byte marks an extended key, so the scan code alone decides the result.
    const int code = codeFor(static_cast<std::uint16_t>(c.scan << 8));
    // Scan 0x47 must give -118, the signed reading of 0x8A. Callers that want the unsigned code
    // have to mask with 0xFF, as the next check does.
    EXPECT_EQ(code, static_cast<std::int8_t>(c.code)) << "scan " << int(c.scan);
    EXPECT_EQ(code & 0xFF, c.code) << "scan " << int(c.scan);
  }
}

TEST_F(KeyReaderTest, CtrlBreakEndsTheProgramAtOnce) {
  // The zero word stands for Ctrl-Break. The second key is there so that a reader which merely
  // skipped the zero word would find a key, return, and be caught by the flag.
  host.keys = {0x0000, 0x1E61};
  bool returned = false;
  const pc::RunResult result = inProgram([&] {
    kwizzo::getKeyCode();
    returned = true;
  });
  EXPECT_FALSE(returned);
  EXPECT_TRUE(result.programEnded);
  EXPECT_EQ(result.status, 1);
}

TEST(KeyNames, EveryNamedKeyHasItsIndexAndOthersNone) {
  const std::pair<int, int> named[] = {
      {0x8B, 13}, {0x9B, 14}, {0x8D, 15}, {0x8E, 16}, {0x20, 17}, {0x0D, 18}, {0x8A, 19}, {0x9A, 20},
      {0x9C, 21}, {0x8C, 22}, {0x9D, 23}, {0x9E, 24}, {0x80, 25}, {0x89, 34}, {0x1B, 35}};
  for (const auto& [code, index] : named) EXPECT_EQ(kwizzo::keyNameIndex(code), index) << code;
  // Index 0 means that the key has no name, so no named key may use it.
  for (const int code : {0, int{'a'}, int{'A'}, 0x8F, 0xAC, 255}) EXPECT_EQ(kwizzo::keyNameIndex(code), 0) << code;
}

TEST(KeyNames, KeyCodesBecomeTheWordsOfTheirUnshiftedKeys) {
  // Plus and minus map to the keypad keys, scans 0x4E and 0x4A, while the equals sign maps to the
  // main row. A character typed with Shift, such as a capital, has no word.
  const std::pair<int, std::optional<std::uint16_t>> cases[] = {
      {'a', 0x1E61},   {'q', 0x1071},  {'z', 0x2C7A},  {'1', 0x0231},  {'9', 0x0A39},  {'0', 0x0B30},
      {'\'', 0x2827},  {',', 0x332C},  {'.', 0x342E},  {'/', 0x352F},  {';', 0x273B},  {'=', 0x0D3D},
      {'[', 0x1A5B},   {'\\', 0x2B5C}, {']', 0x1B5D},  {'`', 0x2960},  {'+', 0x4E2B},  {'-', 0x4A2D},
      {0x08, 0x0E08},  {0x09, 0x0F09}, {0x0D, 0x1C0D}, {0x1B, 0x011B}, {0x20, 0x3920}, {0x80, 0x3B00},
      {0x89, 0x4400},  {0x8A, 0x4700}, {0x8D, 0x4800}, {0x9A, 0x4900}, {0x8B, 0x4B00}, {0x9B, 0x4D00},
      {0x8C, 0x4F00},  {0x8E, 0x5000}, {0x9C, 0x5100}, {0x9D, 0x5200}, {0x9E, 0x5300},
      {'A', std::nullopt}, {'!', std::nullopt}, {0, std::nullopt}, {0x01, std::nullopt},
      {0x8F, std::nullopt}, {0xAC, std::nullopt},
  };
  for (const auto& [code, word] : cases) {
    EXPECT_EQ(kwizzo::keyCodeToWord(static_cast<std::uint16_t>(code)), word) << code;
  }
  // Ties the two tables together: a key added to the name table also needs a word, or this fails.
  for (const auto& named : kwizzo::KeyNameTable) {
    EXPECT_TRUE(kwizzo::keyCodeToWord(named.code).has_value()) << named.name;
  }
}

TEST(KeyNames, EitherMinusKeyAnswersForAMinusAnswerKey) {
  EXPECT_TRUE(kwizzo::isExpectedWord(0x4A2D, 0x4A2D));
  // 0x0C2D is the minus of the main row and 0x4A2D that of the keypad. An answer key is stored as
  // the keypad word, so the other one needs this exception.
  EXPECT_TRUE(kwizzo::isExpectedWord(0x0C2D, 0x4A2D));
  EXPECT_FALSE(kwizzo::isExpectedWord(0x0C2D, 0x0C2D + 1));
  EXPECT_FALSE(kwizzo::isExpectedWord(0x1E41, 0x1E61)) << "Shift-a is not a";
}

TEST(ExpectedKeys, EachQuestionExpectsTheWordOfItsRightAnswersKey) {
  kwizzo::clearProgramMemory();
  // Answer numbers count from 1, so answer 1 uses 'a', answer 2 uses 0x89, and so on. The loop
  // below deals out 1, 2, 3, 4 in turn: question 1 gets answer 2 and expects 0x4400.
  kwizzo::Settings.answerKeys = {'a', 0x89, 'A', 0};
  for (std::size_t i = 0; i < 20; ++i) {
    kwizzo::QuizQuestions[i].correctAnswer = static_cast<std::int16_t>(1 + i % 4);
  }
  kwizzo::QuizQuestions[5].correctAnswer = 7;  // keeps what entry 5 held before
  // The marker must go in after the memory is cleared and before the keys are built, or its
  // survival would prove nothing.
  kwizzo::ExpectedKeys[5] = 0x1234;
  kwizzo::buildExpectedKeys();
  EXPECT_EQ(kwizzo::ExpectedKeys[0], 0x1E61);
  EXPECT_EQ(kwizzo::ExpectedKeys[1], 0x4400) << "F10";
  EXPECT_EQ(kwizzo::ExpectedKeys[2], 0x0041) << "a capital letter has no word and stays as it is";
  EXPECT_EQ(kwizzo::ExpectedKeys[3], 0x0000) << "a key the reader could not map";
  EXPECT_EQ(kwizzo::ExpectedKeys[5], 0x1234);
}

}  // namespace
