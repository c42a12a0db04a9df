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

bool isPrintableAscii(std::string_view text);

}  // namespace bank
