/*
 * Translates between the two ways a key is named: the one-byte code the menu stores as an answer
 * key, and the keyboard word, scan code high and character low, that a key press during a question
 * is compared with. buildExpectedKeys joins Settings and QuizQuestions into ExpectedKeys, so it
 * has to run after both are filled and again when either changes. isExpectedWord then does the
 * comparison.
 */
#include "config/key_names.h"

#include <algorithm>

#include "questions/question_bank.h"
#include "shell/settings_file.h"

namespace kwizzo {

// The order must match ConfigTexts from index 13 on, since keyNameIndex turns a position here into
// an index there: F1 at position 12 gives 25.
const std::array<KeyName, 23> KeyNameTable = {{
    {0x8B, "Arrow <-"}, {0x9B, "Arrow ->"}, {0x8D, "Up Arrow"}, {0x8E, "Down Arrow"},
    {0x20, "Space Bar"}, {0x0D, "Return"},  {0x8A, "Home Key"}, {0x9A, "PgUp Key"},
    {0x9C, "PgDn Key"},  {0x8C, "End Key"}, {0x9D, "Insert"},   {0x9E, "Delete"},
    {0x80, "F1 Key"},    {0x81, "F2 Key"},  {0x82, "F3 Key"},   {0x83, "F4 Key"},
    {0x84, "F5 Key"},    {0x85, "F6 Key"},  {0x86, "F7 Key"},   {0x87, "F8 Key"},
    {0x88, "F9 Key"},    {0x89, "F10 Key"}, {0x1B, "Escape"},
}};

std::array<std::uint16_t, 20> ExpectedKeys{};

namespace {

constexpr std::uint16_t kMainRowMinus = 0x0C2D;
constexpr std::uint16_t kKeypadMinus = 0x4A2D;

// Scan codes of the letters a to z and of the digits 0 to 9.
constexpr std::array<std::uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr std::array<std::uint8_t, 10> kDigitScan = {0x0B, 0x02, 0x03, 0x04, 0x05,
                                                     0x06, 0x07, 0x08, 0x09, 0x0A};

struct Translation {
  std::uint8_t code;
  std::uint16_t word;
};
constexpr std::array<Translation, 27> kOtherKeys = {{
    {'\'', 0x2827}, {',', 0x332C},  {'.', 0x342E},  {'/', 0x352F},  {';', 0x273B},
    {'=', 0x0D3D},  {'[', 0x1A5B},  {'\\', 0x2B5C}, {']', 0x1B5D},  {'`', 0x2960},
    {'+', 0x4E2B},  {'-', kKeypadMinus},
    {0x08, 0x0E08}, {0x09, 0x0F09}, {0x0D, 0x1C0D}, {0x1B, 0x011B}, {0x20, 0x3920},
    {0x8A, 0x4700}, {0x8D, 0x4800}, {0x9A, 0x4900}, {0x8B, 0x4B00}, {0x9B, 0x4D00},
    {0x8C, 0x4F00}, {0x8E, 0x5000}, {0x9C, 0x5100}, {0x9D, 0x5200}, {0x9E, 0x5300},
}};

}  // namespace

int keyNameIndex(int code) {
  for (std::size_t i = 0; i < KeyNameTable.size(); ++i) {
    if (KeyNameTable[i].code == code) return kFirstKeyNameIndex + static_cast<int>(i);
  }
  return 0;
}

std::optional<std::uint16_t> keyCodeToWord(std::uint16_t code) {
  // The scan code goes in the high byte: 'a' is 0x61 with scan code 0x1E, so its word is 0x1E61.
  if (code >= 'a' && code <= 'z') {
    return static_cast<std::uint16_t>((kLetterScan[code - 'a'] << 8) | code);
  }
  if (code >= '0' && code <= '9') {
    return static_cast<std::uint16_t>((kDigitScan[code - '0'] << 8) | code);
  }
  // F1 to F10 have consecutive scan codes from 0x3B and no character: 0x89 gives 0x4400.
  if (code >= 0x80 && code <= 0x89) return static_cast<std::uint16_t>((0x3B + code - 0x80) << 8);
  const auto it = std::find_if(kOtherKeys.begin(), kOtherKeys.end(),
                               [code](const Translation& t) { return t.code == code; });
  if (it == kOtherKeys.end()) return std::nullopt;
  return it->word;
}

void buildExpectedKeys() {
  for (std::size_t i = 0; i < ExpectedKeys.size(); ++i) {
    const int right = QuizQuestions[i].correctAnswer;
    // A question without an answer from 1 to 4 keeps the entry it had.
    if (right >= 1 && right <= 4) {
      ExpectedKeys[i] = Settings.answerKeys[static_cast<std::size_t>(right - 1)];
    }
  }
  for (std::uint16_t& entry : ExpectedKeys) {
    // An entry that has no word stays as it is; so does one that already is a word, since those
    // lie above the one-byte codes matched.
    if (const auto word = keyCodeToWord(entry)) entry = *word;
  }
}

bool isExpectedWord(std::uint16_t word, std::uint16_t expected) {
  if (word == expected) return true;
  // keyCodeToWord gives '-' its keypad word, so the main-row key needs this second test.
  return expected == kKeypadMinus && word == kMainRowMinus;
}

}  // namespace kwizzo
