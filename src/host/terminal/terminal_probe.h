#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

// The questions the host asks the terminal once, before its first colour
// screen, and what it answered.
struct ProbeQuestions {
  bool doubleWidth = false;  // does it draw double-width lines?
  bool cellSize = false;     // how many pixels is a cell?
};

struct ProbeAnswers {
  std::optional<std::vector<int>> attributes;  // the primary device attributes
  std::optional<int> column;                   // where the cursor went on a double-width line
  std::optional<std::pair<int, int>> cellSize_px;  // width, height

  // A terminal that draws double-width lines keeps the cursor within their 40 columns.
  bool doubleWidth() const { return column && *column <= 40; }
};

// The bytes that ask: the cursor is taken to column 60 of a double-width line
// and its position asked for, then the cell size, and last the device
// attributes, which every terminal answers, so that their answer closes the probe.
std::string probeQuery(const ProbeQuestions& questions);

// Takes the answers out of `input` (the bytes the terminal sent so far),
// leaving whatever else came (keys typed meanwhile); true once the device
// attributes have come, the last answer.
bool takeProbeAnswers(std::string& input, ProbeAnswers& answers);

}  // namespace host
