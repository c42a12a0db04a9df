/*
 * Brings the program up on the right display and takes it down again, normally or after a fatal
 * error. startUp loads the settings, or probes the adapters when there are none, then makes a
 * display active, and only after that opens the configuration menu on a first run.
 * Settings.colourMode records the display in use, and both exit routines go by it to restore the
 * text screen.
 */
#include "shell/startup.h"

#include "config/config_menu.h"
#include "pc/c_stdio.h"
#include "pc/dos_services.h"
#include "pc/machine.h"
#include "questions/category_choice.h"
#include "shell/settings_file.h"
#include "text/text_console.h"
#include "text/text_helpers.h"

namespace kwizzo {

namespace {

constexpr std::uint16_t kProbeWord = 0x3039;  // 12345

// The word reads back only where memory answers at that segment. It is not restored, so the probe
// overwrites the first two bytes there.
int probeAdapterAt(std::uint16_t segment) {
  pc::MemoryBus& memory = pc::machine().memory();
  memory.writeWord(segment, 0, kProbeWord);
  return memory.readWord(segment, 0) == kProbeWord ? 1 : 0;
}

void useColourTextMode() {
  useColourDisplay();
  setVideoMode(1);
}

}  // namespace

// The segment lies 0x110 paragraphs, or 4352 bytes, above the start of colour text memory at
// 0xB800, and so beyond the 4000 bytes of an 80 by 25 page.
int probeColourAdapter() { return probeAdapterAt(0xB910); }

void saveSettingsOnCurrentDrive() {
  if (pc::DosFile* file = pc::dosOpen("qg.dat", "w")) {
    writeSettings(*file);
    pc::dosClose(file);
  }
}

int probeMonoAdapter() { return probeAdapterAt(0xB000); }

void startUp() {
  pc::DosFile* settingsFile = pc::dosOpen("qg.dat", "r");
  const bool firstRun = settingsFile == nullptr;
  // Set before reading, because readSettings may stop before it reaches this field.
  Settings.colourMode = 0;
  if (!firstRun) {
    readSettings(*settingsFile);
    pc::dosClose(settingsFile);
    if (pc::DosFile* scoreFile = pc::dosOpen("hiscore.dat", "r")) {
      readHighScore(*scoreFile);
      pc::dosClose(scoreFile);
    } else {
      HighScore = 0;
      // Only a game disk without the file gets one. A file that is there but
      // could not be read (Fail at DOS's prompt) is left as it is: appending
      // 00 to it would spoil the score it holds.
      if (pc::dosLastError() == pc::kDosFileNotFound) {
        if (pc::DosFile* created = pc::dosOpen("hiscore.dat", "a")) {
          writeHighScore(*created);
          pc::dosClose(created);
        }
      }
    }
  } else {
    Settings.hasColour = static_cast<std::int16_t>(probeColourAdapter());
    Settings.hasMono = static_cast<std::int16_t>(probeMonoAdapter());
    clearScreen();
    setCursor(0, 0, 0);
  }

  // With a single adapter the stored colourMode is overruled; it decides only when both are
  // present. With neither, no display is selected here.
  const bool colour = Settings.hasColour == 1;
  const bool mono = Settings.hasMono == 1;
  if (colour && !mono) {
    Settings.colourMode = 1;
    useColourTextMode();
  } else if (mono && !colour) {
    Settings.colourMode = 0;
    useMonoDisplay();
  } else if (mono && colour && Settings.colourMode == 1) {
    useColourTextMode();
  } else if (mono && colour) {
    useMonoDisplay();
  }

  if (firstRun) {
    runConfigMenu();
    // These flags were taken before the menu ran, while colourMode is read again and so reflects a
    // choice made there. The result is settled before the settings are saved.
    if ((mono && colour && Settings.colourMode != 1) || (mono && !colour)) {
      Settings.colourMode = 0;
      useMonoDisplay();
    } else {
      Settings.colourMode = 1;
    }
    saveSettingsOnCurrentDrive();
  }
}

void restoreTextScreen() {
  if (Settings.colourMode == 1) {
    useColourTextMode();
    setCursorShape(kCursorVisible, 6, 7);
  } else {
    // The cursor lines differ because the character cells of the two displays differ in height.
    setCursorShape(kCursorVisible, 11, 12);
  }
  clearScreen();
  setCursor(0, 0, 0);
}

// Callers use their file pointers right after the null check, so this must not return.
void fatalError() {
  constexpr std::string_view kMessage = "A serious system error has occurred...";
  if (Settings.colourMode == 1) {
    useColourTextMode();
    setCursorShape(kCursorVisible, 6, 7);
    clearScreen();
    setCursor(0, 0, 0);
    printAt(0, 0, 0, kMessage, 7);
  } else {
    clearScreen();
    setCursor(0, 0, 0);
    printAt(0, 0, 0, kMessage, 7);
    setCursorShape(kCursorVisible, 11, 12);
  }
  // The DOS output starts at the cursor, which is therefore moved to row 2, clear of the message
  // on row 0. Before a category is chosen the number printed is 0 and the title is empty.
  setCursor(2, 0, 0);
  pc::dosWriteStdout(
      pc::cFormat("Error %d in file %s\n", CurrentCategory, CategoryTitle.data()));
  pc::dosExit(kFatalErrorStatus);
}

}  // namespace kwizzo
