#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kwizzo {

// The names of the 23 special keys, entries 13 to 35 of ConfigTexts.
struct KeyName {
  std::uint8_t code;
  std::string_view name;
};
extern const std::array<KeyName, 23> KeyNameTable;
inline constexpr int kFirstKeyNameIndex = 13;

// The ConfigTexts index (13..35) of the key's name, or 0 when it has none.
int keyNameIndex(int code);

// The BIOS word of the unshifted key that gives this key code, if there is one.
std::optional<std::uint16_t> keyCodeToWord(std::uint16_t code);

// The BIOS word of the right answer's key for each question of the quiz.
extern std::array<std::uint16_t, 20> ExpectedKeys;
void buildExpectedKeys();

// Whether a key word read during a question is the expected answer. The
// minus key has two words, on the main row and on the keypad; either serves.
bool isExpectedWord(std::uint16_t word, std::uint16_t expected);

}  // namespace kwizzo
