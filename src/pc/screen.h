#pragma once

#include <cstdint>
#include <vector>

#include "pc/adapter.h"

namespace pc {

class Machine;

// What the display shows, read back from the shown adapter: its text cells
// (the page on view), the cursor, and the mode.
struct Screen {
  AdapterKind adapter = AdapterKind::Mono;
  std::uint8_t mode = 7;
  bool graphics = false;
  int columns = 80;
  int rows = 25;
  std::vector<std::uint8_t> characters;  // rows * columns
  std::vector<std::uint8_t> attributes;
  bool cursorShown = false;
  int cursorRow = 0;
  int cursorColumn = 0;
  std::uint8_t cursorStartLine = 0;
  std::uint8_t cursorEndLine = 0;

  std::uint8_t character(int row, int column) const {
    return characters[static_cast<std::size_t>(row * columns + column)];
  }
  std::uint8_t attribute(int row, int column) const {
    return attributes[static_cast<std::size_t>(row * columns + column)];
  }
};

Screen readScreen(const Adapter& adapter);
Screen readScreen(const Machine& machine);

}  // namespace pc
