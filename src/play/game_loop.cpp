/*
 * Plays the quiz round after round until the player quits: a round loads a quiz, asks for the
 * level, puts 20 questions, scores them and ends at a menu. One Game object carries the level, the
 * tick count, the marker row and the value of each question from step to step. Drawing splits on
 * the colour setting between the graphics screen and the text screen, which have their own rows
 * and columns, and text is erased by printing blanks over it. A quit inside a round comes up as a
 * false return, which ends playGame before anything is scored.
 */
#include "play/game_loop.h"

#include <array>
#include <string_view>

#include "config/config_menu.h"
#include "config/key_names.h"
#include "config/key_reader.h"
#include "graphics/gfx_library.h"
#include "graphics/title_screen.h"
#include "pc/dos_services.h"
#include "questions/category_choice.h"
#include "questions/countdown.h"
#include "questions/graphics_animations.h"
#include "questions/question_bank.h"
#include "questions/question_display.h"
#include "shell/settings_file.h"
#include "shell/startup.h"
#include "sound/effects.h"
#include "text/game_screen.h"
#include "text/pauses.h"
#include "text/text_console.h"
#include "text/text_helpers.h"

namespace kwizzo {

namespace {

constexpr std::string_view kBlank26 = "                          ";
constexpr std::string_view kBlank36 = "                                    ";
constexpr std::string_view kBlank41 = "                                         ";
constexpr std::array<std::string_view, 4> kLevelTexts = {
    "      Select the level of play:     ",
    "            (N)ovice",
    "            (I)ntermediate",
    "            (E)xpert",
};
constexpr std::array<int, 4> kLevelRows = {9, 12, 14, 16};
constexpr std::array<std::string_view, 4> kMenuTexts = {
    "Spacebar to continue this category, ",
    "   Esc to select a new category,    ",
    "     R to Reconfigure Options,      ",
    "       or End to Quit Game.         ",
};
// Character 16 is a right-pointing triangle in the PC's character set. The closing zero is needed
// because the array is passed as a string_view, which finds its length by looking for it.
constexpr char kMarker[] = {'-', '-', 16, '\0'};

// Looked up at each call, so a changed setting takes effect from the next drawing step.
bool colour() { return Settings.colourMode == 1; }

// Character text at a graphics row and column (from 1), or at a text-mode
// row and column (from 0) with attribute 7.
void gfxAt(int row, int column, std::string_view text) {
  gfxTextAt(row, column);
  gfxText(text);
}
void textAt(int row, int column, std::string_view text) { printAt(row, column, 0, text, 7); }

void textColours(int foreground, int background) {
  gfxTextColours(foreground, background);
  gfxTextReady();
}

// The level choice; false when the player quits with Ctrl-End.
bool chooseLevel(Game& game) {
  if (colour()) textColours(3, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    if (colour()) {
      gfxAt(kLevelRows[i], 3, kLevelTexts[i]);
    } else {
      textAt(kLevelRows[i], 22, kLevelTexts[i]);
    }
  }
  while (true) {
    // Only the low byte is compared, so the upper byte of the key code plays no part in the
    // choice. The tick count falls by 1000 a level, from 4000 for N to 2000 for E.
    const int key = getKeyCode() & 0xFF;
    if (key == 'N' || key == 'n') {
      game.level = 1;
      game.tickCount = 4000;
    } else if (key == 'I' || key == 'i') {
      game.level = 2;
      game.tickCount = 3000;
    } else if (key == 'E' || key == 'e') {
      game.level = 3;
      game.tickCount = 2000;
    } else if (key == kKeyCtrlEnd) {
      return false;
    } else {
      if (Settings.soundOn == 1) wrongKeySound();
      // Skips the break below, so only a level key leaves the loop.
      continue;
    }
    break;
  }
  for (const int row : kLevelRows) {
    if (colour()) {
      gfxAt(row, 3, kBlank36);
    } else {
      textAt(row, 22, kBlank36);
    }
  }
  return true;
}

void readyPrompt() {
  if (colour()) {
    flashLights();
    textColours(3, 0);
    gfxAt(9, 9, "Hit any key to begin play.");
    getKeyCode();
    gfxAt(9, 9, kBlank26);
  } else {
    spinCounters(Settings.soundOn);
    textAt(10, 27, "Hit any key to begin play.");
    getKeyCode();
    textAt(10, 24, kBlank26);
  }
}

// The row stays in game.markerRow because playQuestions blanks the marker there before the next
// question. Answers lie three rows apart on the graphics screen and two on the text screen: answer
// 3 gives row 15 or 14. Attribute 0x87 is the normal 7 with the blink bit set.
void markRightAnswer(Game& game, int question) {
  switch (QuizQuestions[static_cast<std::size_t>(question)].correctAnswer) {
    case 1: game.markerRow = colour() ? 9 : 10; break;
    case 2: game.markerRow = 12; break;
    case 3: game.markerRow = colour() ? 15 : 14; break;
    case 4: game.markerRow = colour() ? 18 : 16; break;
    default: break;
  }
  if (colour()) {
    textColours(2, 0);
    gfxAt(game.markerRow, 5, kMarker);
  } else {
    printAt(game.markerRow, 24, 0, kMarker, 0x87);
  }
}

// The 20 questions; false when the player quits with Ctrl-End.
bool playQuestions(Game& game) {
  // The first pass erases a marker before one has been drawn, so the row needs a starting value.
  game.markerRow = 10;
  for (int q = 0; q < 20; ++q) {
    // Cleared before each question, since a 1 found after runCountdown ends the quiz.
    QuitRequested = 0;
    if (colour()) {
      gfxAt(game.markerRow, 5, kBlank26);
      textColours(3, 0);
    } else {
      textAt(game.markerRow, 24, kBlank26);
    }
    showQuestion(q);
    if (colour()) {
      countedPause(65000);
      countedPause(10000);
    } else {
      countedPause(47500);
    }
    game.questionValues[static_cast<std::size_t>(q)] = runCountdown(q, game.tickCount);
    if (QuitRequested == 1) return false;
    markRightAnswer(game, q);
    // Drops a key left over from the countdown, which would otherwise end the wait below before
    // the player has seen the marker.
    discardWaitingKey();
    getKeyCode();
  }
  return true;
}

// The old rows are blanked before the menu is drawn because they overlap it: on the graphics
// screen the menu fills rows 7 to 10, and row 10 is among those blanked.
void showMenu() {
  if (colour()) {
    for (const int row : {10, 12, 13}) gfxAt(row, 3, kBlank36);
    textColours(3, 0);
    for (std::size_t i = 0; i < 4; ++i) gfxAt(7 + static_cast<int>(i), 3, kMenuTexts[i]);
  } else {
    for (const int row : {10, 12, 13}) textAt(row, 20, kBlank41);
    for (std::size_t i = 0; i < 4; ++i) textAt(10 + static_cast<int>(i), 22, kMenuTexts[i]);
  }
}

void eraseMenu() {
  for (int i = 0; i < 4; ++i) {
    if (colour()) {
      gfxAt(7 + i, 3, kBlank36);
    } else {
      textAt(10 + i, 22, kBlank41);
    }
  }
}

void eraseCategoryList() {
  if (colour()) {
    for (const int row : {6, 10, 12, 14, 16}) gfxAt(row, 3, kBlank36);
  } else {
    for (const int row : {8, 10, 12, 14, 16}) textAt(row, 20, kBlank41);
  }
}

// Shows the game-disk prompt until qg.dat opens on the game drive.
pc::DosFile* askForGameDisk() {
  const std::string path = drivePath(Settings.gameDrive, "qg.dat");
  // A successful open is the only way out, so the result is not null, and the caller has to close
  // it.
  while (true) {
    do {
      if (colour()) {
        gfxAt(10, 3, "      Insert your game disk.        ");
        gfxAt(12, 3, "   Hit the Spacebar when ready.     ");
      } else {
        textAt(10, 23, "      Insert your game disk.        ");
        textAt(12, 23, "   Hit the Spacebar when ready.     ");
      }
    } while (getKeyCode() != kKeySpace);
    if (pc::DosFile* file = pc::dosOpen(path, "rw")) return file;
    if (Settings.soundOn == 1) wrongKeySound();
    if (colour()) {
      gfxAt(10, 3, "      That's not a game disk...     ");
    } else {
      textAt(10, 20, "      That's not a game disk...     ");
    }
    // Holds the message until a key is hit, as the prompt is then drawn over it in row 10.
    getKeyCode();
  }
}

void reconfigure() {
  if (colour()) gfxLeaveGraphics();
  runConfigMenu();
  // The setting is tested again because the menu may have changed it: the test above goes by the
  // old mode, this one by the new.
  if (colour()) {
    captureLightPictures();
    gfxLoadFont("qg.fnt");
  }
  drawGameScreen();
  pc::DosFile* file = nullptr;
  if (needsDiskSwap()) {
    file = askForGameDisk();
  } else {
    file = pc::dosOpen(drivePath(Settings.gameDrive, "qg.dat"), "rw");
    if (file == nullptr) fatalError();
  }
  writeSettings(*file);
  pc::dosClose(file);
  chooseCategory();
}

}  // namespace

void playGame() {
  // Kept across rounds, yet nothing stale is scored: chooseLevel sets the level anew, and
  // scoreQuiz is reached only after all 20 values are overwritten.
  Game game;
  drawGameScreen();
  while (true) {
    loadQuiz();
    buildExpectedKeys();
    if (!chooseLevel(game)) return;
    readyPrompt();
    if (!playQuestions(game)) return;
    scoreQuiz(game.questionValues, game.level);
    showMenu();
    bool chosen = false;
    while (!chosen) {
      const int key = getKeyCode() & 0xFF;
      if (key == kKeySpace) {
        chosen = true;
      } else if (key == kKeyEsc) {
        chooseCategory();
        eraseCategoryList();
        chosen = true;
      } else if (key == 'R' || key == 'r') {
        reconfigure();
        eraseCategoryList();
        chosen = true;
      } else if (key == kKeyEnd || key == kKeyCtrlEnd) {
        return;
      }
    }
    eraseMenu();
  }
}

}  // namespace kwizzo
