#pragma once

#include <string_view>

namespace kwizzo {

// Writes the text cell by cell from (row, column) of the page; the cursor ends
// on the cell just behind it. Every byte shows as its PC character.
void printAt(int row, int column, int page, std::string_view text, int attribute);
void printAtColours(int row, int column, int page, std::string_view text, int foreground,
                    int background);
// Width 40 or 80: every cell of the page a blank in `colour` on `colour`;
// width 0: the cleared screen with the cursor at the top left; else nothing.
void fillScreen(int width, int colour, int page);

// A text the program keeps as a zero-terminated string: the part before any 0.
inline std::string_view untilZero(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace kwizzo
