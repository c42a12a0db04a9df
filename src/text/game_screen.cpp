/*
 * Draws the monochrome backdrop cell by cell and animates its status strip. Settings.colourMode is
 * looked at first in each entry point: 1 passes the backdrop to the graphics version and makes the
 * other two return at once. Later cells overwrite earlier ones, so the shaded strip must be laid
 * before the markers and counter boxes that stand on it.
 */
#include "text/game_screen.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/graphics_game_screen.h"
#include "pc/c_stdio.h"
#include "shell/settings_file.h"
#include "sound/speaker_driver.h"
#include "text/text_console.h"
#include "text/text_helpers.h"

namespace kwizzo {

namespace {

constexpr int kNormal = 7;
// The normal attribute 7 with bit 7 set, which a text adapter shows as blinking.
constexpr int kBlinking = 0x87;

constexpr int kFullBlock = 0xDB;
constexpr int kDarkShade = 0xB2;
constexpr int kMarkerBar = 0x16;

void cell(int row, int column, int character, int attribute = kNormal) {
  setCursor(row, column, 0);
  putCell(character, attribute, 0);
}

void drawDoubleFrame(int attribute) {
  cell(2, 2, 0xC9, attribute);
  cell(2, 77, 0xBB, attribute);
  cell(19, 2, 0xC8, attribute);
  cell(19, 77, 0xBC, attribute);
  for (int column = 3; column <= 76; ++column) {
    cell(2, column, 0xCD, attribute);
    cell(19, column, 0xCD, attribute);
  }
  for (int row = 3; row <= 18; ++row) {
    cell(row, 2, 0xBA, attribute);
    cell(row, 77, 0xBA, attribute);
  }
}

void drawMarkers(int attribute) {
  for (const int column : {4, 73}) {
    cell(22, column, ' ', attribute);
    cell(22, column + 1, kMarkerBar, attribute);
    cell(22, column + 2, ' ', attribute);
  }
}

// A counter box over columns left..left+6 of rows 21-23, labelled on its left.
void drawCounterBox(int labelColumn, std::string_view label, int left) {
  cell(21, left, 0xDA);
  for (int column = left + 1; column <= left + 5; ++column) cell(21, column, 0xC4);
  cell(21, left + 6, 0xBF);
  // printAt leaves the cursor just behind the label, and the box's left bar goes there. The label
  // must therefore end right before `left`: "Timer ->" has 8 characters, and 11 + 8 = 19.
  printAt(22, labelColumn, 0, label, kNormal);
  putCell(0xB3, kNormal, 0);
  printAt(22, left + 1, 0, " 000 ", kNormal);
  putCell(0xB3, kNormal, 0);
  cell(23, left, 0xC0);
  for (int column = left + 1; column <= left + 5; ++column) cell(23, column, 0xC4);
  cell(23, left + 6, 0xD9);
}

// One digit position of a counter and the ten characters it runs through, one for each step of a
// pass.
struct SpinColumn {
  int column;
  std::string_view sequence;
};
constexpr std::array<SpinColumn, 6> kSpinColumns = {{
    {21, "9876543210"}, {22, "8765432109"}, {23, "7654321098"},
    {64, "0123456789"}, {65, "1234567890"}, {66, "2345678901"},
}};

}  // namespace

void drawGameScreen() {
  if (Settings.colourMode == 1) {
    drawGraphicsGameScreen();
    return;
  }
  useMonoDisplay();
  setCursorShape(kCursorHidden, 11, 12);
  for (int column = 0; column <= 78; ++column) {
    cell(0, column, kFullBlock);
    cell(1, column, kFullBlock);
  }
  // The loops stop at column 78; column 79 is filled by the row loop below.
  for (int column = 0; column <= 78; ++column) cell(20, column, kFullBlock);
  for (int column = 0; column <= 78; ++column) cell(24, column, kFullBlock);
  for (int row = 0; row <= 24; ++row) {
    cell(row, 0, kFullBlock);
    cell(row, 79, kFullBlock);
  }
  drawDoubleFrame(kNormal);
  for (int row = 21; row <= 23; ++row) {
    for (int column = 1; column <= 78; ++column) cell(row, column, kDarkShade);
  }
  drawMarkers(kNormal);
  drawCounterBox(11, "Timer ->", 19);
  drawCounterBox(51, "Hi-Score ->", 62);
}

void redrawPlayFrame(int blink) {
  if (Settings.colourMode == 1) return;
  const int attribute = blink != 0 ? kBlinking : kNormal;
  drawDoubleFrame(attribute);
  drawMarkers(attribute);
}

void spinCounters(int soundOn) {
  if (Settings.colourMode == 1) return;
  // With sound, 30 tones of 35 units slow the spin down; without them only the cell writes take
  // time, so more passes are made.
  const int passes = soundOn == 1 ? 3 : 20;
  std::uint16_t frequency = 32000;
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t k = 0; k < 10; ++k) {
      if (soundOn == 1) {
        playTone(frequency, 35);
        ++frequency;
      }
      for (const SpinColumn& spin : kSpinColumns) cell(22, spin.column, spin.sequence[k]);
    }
  }
  printAt(22, 21, 0, "000", kNormal);
  printAt(22, 64, 0, "000", kNormal);
  if (HighScore != 0) {
    const std::string score = pc::cFormat("%d", HighScore);
    // Aligned right over the zeros just printed: 42 goes to columns 65 and 66 and reads 042. A
    // longer number would not fit the box and leaves 000.
    if (score.size() >= 1 && score.size() <= 3) {
      printAt(22, 67 - static_cast<int>(score.size()), 0, score, kNormal);
    }
  }
}

}  // namespace kwizzo
