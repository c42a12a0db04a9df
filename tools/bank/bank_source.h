#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bank_format.h"

namespace bank {

struct Diagnostic {
  int line = 0;  // 0 when no line belongs to it
  std::string message;
};

struct SourceQuestion {
  int line = 0;
  std::string level;  // "easy", "medium", "hard" or empty
};

struct CompiledSource {
  Bank bank;
  std::vector<SourceQuestion> questions;  // one for each record, in order
  std::vector<Diagnostic> errors;
};

// Reads a question source (see docs/question-source.md) into a bank.
CompiledSource compileSource(std::string_view text);

// The two 36-character lines of a question: greedy wrapping at blanks, or at a "|".
std::optional<std::pair<std::string, std::string>> wrapQuestion(std::string_view text);

// Writes a bank back as source text.
std::string toSource(const Bank& bank);

// A character of a source line that the game cannot show.
struct ForeignCharacter {
  std::size_t column = 0;  // counted in characters, from 1
  std::size_t byte = 0;    // where it starts in the line
  std::size_t length = 1;  // its bytes
  std::string name;        // "'\xC3\xA9' (U+00E9)", "a tab", "the byte 0xE9, ..."
};

// The characters of a line outside printable ASCII (codes 32 to 126).
std::vector<ForeignCharacter> foreignCharacters(std::string_view line);

}  // namespace bank
