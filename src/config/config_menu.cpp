/*
 * Asks for the game's settings on the text screen and writes the answers into Settings as they are
 * given. One pass sets the display up, puts the questions down the screen and ends with a
 * confirmation; a no there runs the whole pass again. The helpers say and echo hide the difference
 * between the colour and the monochrome form, which is fixed at the start of a pass. Texts are
 * named by their index in ConfigTexts, so the order of that table is part of the code.
 */
#include "config/config_menu.h"

#include <cctype>

#include "config/key_names.h"
#include "config/key_reader.h"
#include "shell/settings_file.h"
#include "sound/effects.h"
#include "text/text_console.h"
#include "text/text_helpers.h"

namespace kwizzo {

// New texts cannot go in between: the menu uses fixed indices, and askDrive reaches the drive
// strings as 38 plus the letter's distance from A.
const std::array<std::string_view, 42> ConfigTexts = {
    "The Kwizzo Zyntrix Configuration Menu",
    "Do you want sound? (Y or N) ",
    "Do you wish to play in color? ",
    "There will always be 4 answers on the",
    "Kwizzo Zyntrix's screen display.",
    "You may select most any 4 keys as",
    "Answer keys for each of the questions.",
    "Select key for Answer ",
    "A -> ",
    "B -> ",
    "C -> ",
    "D -> ",
    "Are your selections correct? (Y or N) ",
    "Arrow <-",
    "Arrow ->",
    "Up Arrow",
    "Down Arrow",
    "Space Bar",
    "Return",
    "Home Key",
    "PgUp Key",
    "PgDn Key",
    "End Key",
    "Insert",
    "Delete",
    "F1 Key",
    "F2 Key",
    "F3 Key",
    "F4 Key",
    "F5 Key",
    "F6 Key",
    "F7 Key",
    "F8 Key",
    "F9 Key",
    "F10 Key",
    "Escape",
    "Drive to use as Game Disk (A-D): ",
    "Drive to use as Question Disk (A-D): ",
    "A:",
    "B:",
    "C:",
    "D:",
};

namespace {

constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kRed = 4;

// The form of the current pass: colour on the 40-column screen, or monochrome.
bool colourForm = false;

void say(int row, int column, int textIndex, int foreground = kBlack) {
  const std::string_view text = ConfigTexts[static_cast<std::size_t>(textIndex)];
  if (colourForm) {
    printAtColours(row, column, 0, text, foreground, kBlue);
  } else {
    printAt(row, column, 0, text, 7);
  }
}

// A character at the cursor, which stays where it is.
void echo(int code, int foreground = kGreen) {
  if (colourForm) {
    putCellColours(code, foreground, kBlue, 0);
  } else {
    putCell(code, 7, 0);
  }
}

void blankReplyCell(int foreground) {
  if (colourForm) putCellColours(0, foreground, kBlue, 0);
}

// getKeyCode gives extended keys as negative numbers; the mask turns F1's -128 back into 0x80, as
// the key name table has it, and keeps the value in the range toupper accepts.
int readMenuKey() { return getKeyCode() & 0xFF; }

void refuseKey() {
  if (Settings.soundOn == 1) wrongKeySound();
}

// Y or N, echoed at the reply cell: 1 for yes, 0 for no.
int askYesNo(int row, int textIndex, int blankColour) {
  say(row, 1, textIndex);
  blankReplyCell(blankColour);
  while (true) {
    const int key = readMenuKey();
    echo(key);
    if (key == 'Y' || key == 'y') return 1;
    if (key == 'N' || key == 'n') return 0;
    refuseKey();
  }
}

void askDrive(int row, int textIndex, DriveString& drive) {
  say(row, 1, textIndex);
  blankReplyCell(kBlack);
  while (true) {
    const int key = std::toupper(readMenuKey());
    echo(key);
    if (key >= 'A' && key <= 'D') {
      // 'C' gives 38 + 2 = 40, the text "C:".
      setDrive(drive, ConfigTexts[static_cast<std::size_t>(38 + key - 'A')]);
      return;
    }
    refuseKey();
  }
}

void setUpScreen() {
  // The colour question comes late in a pass, so its answer changes the form when the menu starts
  // over, not before.
  colourForm = Settings.colourMode == 1;
  if (colourForm) {
    useColourDisplay();
    setVideoMode(1);
    setActivePage(1);
    fillScreen(40, kBlue, 0);
    setActivePage(0);
    say(2, 1, 0);
    setCursorShape(kCursorVisible, 6, 7);
  } else {
    useMonoDisplay();
    setCursorShape(kCursorVisible, 11, 12);
    clearScreen();
    setCursor(0, 0, 0);
    say(2, 1, 0);
  }
}

void askAnswerKeys() {
  for (int answer = 0; answer < 4; ++answer) {
    const int row = 11 + answer;
    say(row, 1, 7);
    say(row, 23, 8 + answer, kRed);
    blankReplyCell(kBlue);
    const int key = readMenuKey();
    // A key with a name shows the name in place of a character; 0 can mean none because the name
    // indices start at 13.
    if (const int nameIndex = keyNameIndex(key); nameIndex != 0) {
      say(row, 29, nameIndex, kGreen);
    } else {
      echo(key);
    }
    Settings.answerKeys[static_cast<std::size_t>(answer)] = static_cast<std::uint16_t>(key);
  }
}

}  // namespace

void runConfigMenu() {
  bool startOver = true;
  while (startOver) {
    setUpScreen();
    // Stored at once, so a refused key in the later questions already follows the new sound
    // answer.
    Settings.soundOn = static_cast<std::int16_t>(askYesNo(4, 1, kBlack));
    for (int line = 0; line < 4; ++line) say(6 + line, 1, 3 + line);
    askAnswerKeys();
    askDrive(15, 36, Settings.gameDrive);
    askDrive(16, 37, Settings.questionDrive);
    if (Settings.hasColour == 1 && Settings.hasMono == 1) {
      Settings.colourMode = static_cast<std::int16_t>(askYesNo(18, 2, kBlue));
    }
    startOver = askYesNo(20, 12, kBlue) == 0;
  }
  // colourMode may have changed since setUpScreen, so the cursor shape follows the setting and not
  // colourForm.
  if (Settings.colourMode == 1) {
    setCursorShape(kCursorVisible, 6, 7);
  } else {
    setCursorShape(kCursorVisible, 11, 12);
  }
}

}  // namespace kwizzo
