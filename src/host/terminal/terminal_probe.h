#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

// The questions the host asks the terminal once, before its first colour
// screen, and what it answered.
struct ProbeQuestions {
  bool doubleWidth = false;  // where does the cursor go on a double-width line?
  bool cellSize = false;     // how many pixels is a cell?
  bool identity = false;     // its name and version, and its secondary device attributes
};

struct ProbeAnswers {
  std::optional<std::vector<int>> attributes;           // the primary device attributes
  std::optional<std::vector<int>> secondaryAttributes;  // its kind, version and options
  std::optional<std::string> version;                   // its name and version, as "XTerm(379)"
  std::optional<int> column;                            // where the cursor went on a double-width line
  std::optional<std::pair<int, int>> cellSize_px;       // width, height
  std::optional<int> keyboardFlags;                     // the keyboard protocol's flags, where it has one

  // The cursor stayed within the 40 columns of a double-width line. Most
  // terminals that draw them still count single-width columns, so only a
  // terminal that keeps the cursor within them is known to draw them this way.
  bool cursorKeptOnDoubleWidthLine() const { return column && *column <= 40; }
};

// The bytes that ask: the cursor is taken to column 60 of a double-width line
// and its position asked for, then the cell size, the name and version and the
// secondary attributes, and last the primary device attributes, which every
// terminal answers, so that their answer closes the probe.
std::string probeQuery(const ProbeQuestions& questions);

// Takes the answers out of `input` (the bytes the terminal sent so far),
// leaving whatever else came (keys typed meanwhile); true once the primary
// device attributes have come, the last answer.
bool takeProbeAnswers(std::string& input, ProbeAnswers& answers);

}  // namespace host
