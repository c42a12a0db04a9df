/*
 * Builds text and fills from single cells. Writing a cell does not move the cursor, so it is set
 * before each one.
 */
#include "text/text_helpers.h"

#include "text/text_console.h"

namespace kwizzo {

void printAt(int row, int column, int page, std::string_view text, int attribute) {
  for (const char c : untilZero(text)) {
    setCursor(row, column, page);
    ++column;
    putCell(static_cast<unsigned char>(c), attribute, page);
  }
  // Needed after the last character, and for empty text too, so that a caller can go on writing
  // from the cursor.
  setCursor(row, column, page);
}

void printAtColours(int row, int column, int page, std::string_view text, int foreground,
                    int background) {
  for (const char c : untilZero(text)) {
    setCursor(row, column, page);
    ++column;
    putCellColours(static_cast<unsigned char>(c), foreground, background, page);
  }
  setCursor(row, column, page);
}

void fillScreen(int width, int colour, int page) {
  // Other widths than 40, 80 and 0 fall through without touching the screen.
  if (width == 40 || width == 80) {
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < width; ++column) {
        setCursor(row, column, page);
        putCellColours(' ', colour, colour, page);
      }
    }
  } else if (width == 0) {
    clearScreen();
    setCursor(0, 0, 0);
  }
}

}  // namespace kwizzo
