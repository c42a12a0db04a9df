#pragma once

#include <cstdint>
#include <optional>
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
  // Graphics mode: each 8x8 cell read back as a character in two colours;
  // kNotACharacter where the cell is no character of the font.
  std::vector<std::int8_t> foregrounds;
  std::vector<std::int8_t> backgrounds;
  static constexpr std::int8_t kNotACharacter = -1;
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
  bool isCharacter(int row, int column) const {
    return !graphics || foregrounds[static_cast<std::size_t>(row * columns + column)] != kNotACharacter;
  }
};

Screen readScreen(const Adapter& adapter);

// One 8x8 cell of the 320x200 screen as a character of the font drawn in two
// colours, when it is one.
struct CellCharacter {
  std::uint8_t code = ' ';
  int foreground = 0;
  int background = 0;
};
std::optional<CellCharacter> readGraphicsCell(const Adapter& adapter, int row, int column);
Screen readScreen(const Machine& machine);

}  // namespace pc
