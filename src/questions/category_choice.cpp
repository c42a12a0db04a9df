/*
 * Lets the player pick one of four question categories and records the choice in CurrentCategory
 * and CategoryTitle. chooseCategory first gets the title files open, asking for the question disk
 * when both disks share a floppy drive, then reads the titles, lists them and waits for a digit.
 * loadQuiz later picks its bank by CurrentCategory, and fatalError prints both variables, so they
 * are set together.
 */
#include "questions/category_choice.h"

#include <string>

#include "config/key_reader.h"
#include "graphics/gfx_library.h"
#include "graphics/graphics_game_screen.h"
#include "pc/c_stdio.h"
#include "pc/dos_services.h"
#include "shell/settings_file.h"
#include "shell/startup.h"
#include "sound/effects.h"
#include "text/game_screen.h"
#include "text/text_console.h"
#include "text/text_helpers.h"

namespace kwizzo {

std::int16_t CurrentCategory = 0;
std::array<char, 21> CategoryTitle{};

namespace {

constexpr std::array<const char*, 4> kTitleFiles = {"Category.A", "Category.B", "Category.C",
                                                    "Category.D"};

bool colourScreen() { return Settings.colourMode == 1; }

// A text at a text-mode position, or at a graphics row and column.
void show(int textRow, int textColumn, int gfxRow, int gfxColumn, std::string_view text) {
  if (colourScreen()) {
    gfxTextAt(gfxRow, gfxColumn);
    gfxText(text);
  } else {
    printAt(textRow, textColumn, 0, text, 7);
  }
}

pc::DosFile* openTitleFile(std::size_t index) {
  return pc::dosOpen(drivePath(Settings.questionDrive, kTitleFiles[index]), "rw");
}

// Prompts for the question disk until its first title file opens.
pc::DosFile* askForQuestionDisk() {
  // Leaves the loop only with an open file, which the caller must close. A key other than Space
  // just writes the prompt again. After a wrong disk the message stays until the next key, and the
  // prompt then overwrites it on row 10.
  drawGameScreen();
  while (true) {
    show(10, 23, 10, 6, "   Insert your question disk.   ");
    show(12, 23, 12, 6, "    Hit Spacebar when ready.");
    if (getKeyCode() != kKeySpace) continue;
    if (pc::DosFile* file = openTitleFile(0)) return file;
    if (Settings.soundOn == 1) wrongKeySound();
    show(10, 20, 10, 6, "   That's not a question disk...  ");
    getKeyCode();
  }
}

void showList(const std::array<std::string, 4>& titles) {
  if (colourScreen()) {
    drawGraphicsGameScreen();
    gfxTextColours(3, 0);
    gfxTextReady();
    gfxTextAt(6, 5);
    gfxText("Select a Category (1 through 4)");
    for (std::size_t i = 0; i < 4; ++i) {
      gfxTextAt(10 + 2 * static_cast<int>(i), 10);
      gfxText(pc::cFormat("%zu) ", i + 1));
      gfxText(titles[i]);
    }
    return;
  }
  clearScreen();
  setCursor(0, 0, 0);
  drawGameScreen();
  printAt(8, 25, 0, "Select a Category (1 through 4)", 7);
  for (std::size_t i = 0; i < 4; ++i) {
    const int row = 10 + 2 * static_cast<int>(i);
    printAt(row, 29, 0, pc::cFormat("%zu) ", i + 1), 7);
    printAt(row, 32, 0, titles[i], 7);
  }
}

}  // namespace

// The first file may come from the disk prompt, but the other three must then open from the same
// disk. Any that is missing ends the program through fatalError, which does not return, so no null
// pointer reaches readLine or dosClose.
void chooseCategory() {
  std::array<pc::DosFile*, 4> files{};
  if (needsDiskSwap()) {
    files[0] = askForQuestionDisk();
  } else {
    files[0] = openTitleFile(0);
    if (files[0] == nullptr) fatalError();
  }
  std::array<std::string, 4> titles;
  // The title takes up at most the first 20 characters of the file; loadQuiz keeps the bank
  // position from offset 20 on.
  titles[0] = pc::readLine(*files[0], 20);
  for (std::size_t i = 1; i < 4; ++i) {
    files[i] = openTitleFile(i);
    if (files[i] == nullptr) fatalError();
    titles[i] = pc::readLine(*files[i], 20);
  }
  for (pc::DosFile* file : files) pc::dosClose(file);

  showList(titles);
  while (true) {
    // Only the low byte is compared with the digits, so the high byte of the key code does not
    // matter.
    const int key = getKeyCode() & 0xFF;
    if (key >= '1' && key <= '4') {
      const std::size_t index = static_cast<std::size_t>(key - '1');
      // copy adds no terminating zero, so the array is cleared first and its last element is left
      // out of the copy. Key 3 takes titles[2] and sets CurrentCategory to 3.
      CategoryTitle.fill('\0');
      titles[index].copy(CategoryTitle.data(), CategoryTitle.size() - 1);
      CurrentCategory = static_cast<std::int16_t>(key - '0');
      break;
    }
    if (Settings.soundOn == 1) wrongKeySound();
  }
  // Only the heading is blanked; the four titles stay on the screen.
  if (colourScreen()) {
    gfxTextAt(6, 3);
    gfxText("                                    ");
  } else {
    printAt(8, 20, 0, "                                    ", 7);
  }
}

}  // namespace kwizzo
