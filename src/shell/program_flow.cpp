/*
 * Runs the program from start-up to exit: title screen, category choice, play and, after a new
 * high score, a fanfare and the saving of the score. kwizzoMain calls these stages in order, and
 * each relies on state left by earlier ones, above all Settings and HighScore. Two congratulation
 * routes exist, because the game disk may have to be put back into a shared drive before the score
 * can be written. Both end in saveHighScore.
 */
#include "shell/program_flow.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "config/config_menu.h"
#include "config/key_names.h"
#include "config/key_reader.h"
#include "graphics/gfx_library.h"
#include "graphics/graphics_game_screen.h"
#include "graphics/title_screen.h"
#include "pc/dos_services.h"
#include "play/game_loop.h"
#include "questions/category_choice.h"
#include "questions/countdown.h"
#include "questions/graphics_animations.h"
#include "questions/question_bank.h"
#include "shell/settings_file.h"
#include "shell/startup.h"
#include "sound/effects.h"
#include "sound/speaker_driver.h"
#include "sound/tunes.h"
#include "text/game_screen.h"
#include "text/info_screens.h"
#include "text/pauses.h"
#include "text/text_console.h"
#include "text/text_helpers.h"

namespace kwizzo {

namespace {

bool colour() { return Settings.colourMode == 1; }

// A congratulation text at (row, column 3) of the colour screen or (row,
// column 20) of the monochrome screen.
void congratulationText(int row, std::string_view text) {
  if (colour()) {
    gfxTextAt(row, 3);
    gfxText(text);
  } else {
    printAt(row, 20, 0, text, 7);
  }
}

void refuseKey() {
  if (Settings.soundOn == 1) wrongKeySound();
}

// A tune and the pause after it, both only with sound on.
void tuneThenPause(int tune, std::uint16_t pause) {
  if (Settings.soundOn != 1) return;
  playTune(tune);
  if (pause != 0) countedPause(pause);
}

struct Pauses {
  std::uint16_t afterFirst, afterSecond, afterThird;
};

// Plays four tunes with the texts between them. With sound off there are neither tunes nor pauses,
// so the texts appear at once after the counters have spun.
void showCongratulations(bool sharedDrive) {
  if (colour()) {
    spinGraphicsCounters(Settings.soundOn);
  } else {
    redrawPlayFrame(1);
    spinCounters(Settings.soundOn);
  }
  // The pause lengths depend on the route and the display: a shared drive on the colour screen
  // waits 3000, 3500 and 1500, while separate drives on the monochrome screen wait 2000 each time.
  const Pauses pauses = sharedDrive ? (colour() ? Pauses{3000, 3500, 1500} : Pauses{1500, 1500, 1500})
                                    : (colour() ? Pauses{3500, 4000, 2000} : Pauses{2000, 2000, 2000});
  congratulationText(4, "          CONGRATULATIONS!          ");
  tuneThenPause(1, pauses.afterFirst);
  congratulationText(6, "      You set a new high score!     ");
  tuneThenPause(2, pauses.afterSecond);
  if (sharedDrive) {
    congratulationText(10, "        Insert your Game Disk.      ");
    congratulationText(12, "       Hit Spacebar when ready.     ");
  }
  tuneThenPause(3, pauses.afterThird);
  tuneThenPause(4, 0);
}

// Takes over the open file and closes it before waiting, so the score is already written when the
// player is told to press a key.
void saveHighScore(pc::DosFile* file) {
  writeHighScore(*file);
  pc::dosClose(file);
  congratulationText(12, "    Hit any key now to leave game   ");
  getKeyCode();
}

// One floppy drive for both disks: the fanfare repeats until Space is pressed
// with a game disk in the drive.
void congratulateSharedDrive() {
  drawGameScreen();
  while (true) {
    showCongratulations(true);
    // Any other key starts the whole fanfare again, counters included.
    if (getKeyCode() != kKeySpace) continue;
    // The name has no drive in front, so the file is looked for on the current drive.
    if (pc::DosFile* file = pc::dosOpen("hiscore.dat", "rw")) {
      saveHighScore(file);
      return;
    }
    refuseKey();
    // This replaces the request on row 10 until a key is pressed; the next round of the loop
    // writes the request back.
    congratulationText(10, "       That's not a Game Disk.      ");
    getKeyCode();
  }
}

void congratulateSeparateDrives() {
  if (colour()) {
    drawGraphicsGameScreen();
  } else {
    drawGameScreen();
  }
  showCongratulations(false);
  pc::DosFile* file = pc::dosOpen(drivePath(Settings.gameDrive, "hiscore.dat"), "rw");
  if (file == nullptr) fatalError();
  saveHighScore(file);
}

// The title and its keys, once more after each detour; returns when Space starts play.
void titleLoop() {
  bool instructionsShown = false;
  while (true) {
    showTitleScreen();
    bool toTitle = false;
    while (!toTitle) {
      const int key = getKeyCode() & 0xFF;
      if (key == kKeySpace) break;
      if (key == 'R' || key == 'r') {
        runConfigMenu();
        // The settings are saved as soon as the menu returns, before the title is drawn again.
        saveSettingsOnCurrentDrive();
        // With both adapters present the menu may have left the colour screen, so the monochrome
        // display is made active before the title is redrawn.
        if (Settings.hasMono == 1 && Settings.hasColour == 1 && Settings.colourMode != 1) {
          useMonoDisplay();
        }
        toTitle = true;
      } else {
        refuseKey();
      }
    }
    if (toTitle) continue;
    if (instructionsShown) return;

    if (colour()) {
      drawGraphicsGameScreen();
      gfxTextColours(3, 0);
      gfxTextReady();
      showNotice();
      gfxTextAt(10, 4);
      gfxText("Do you want instructions? (Y or N) ");
    } else {
      showNotice();
      drawGameScreen();
      printAt(10, 22, 0, "Do you want instructions? (Y or N) ", 7);
    }
    while (true) {
      const int key = getKeyCode() & 0xFF;
      if (key == 'Y' || key == 'y') {
        showInstructions();
        instructionsShown = true;
        break;
      }
      if (key == 'N' || key == 'n') return;
      refuseKey();
    }
  }
}

}  // namespace

int kwizzoMain() {
  startUp();
  // Taken after startUp has loaded the stored score and before play, because scoreQuiz raises
  // HighScore itself. The comparison below is strict, so equalling the old score brings no fanfare
  // and no write.
  const std::int16_t startHighScore = HighScore;
  titleLoop();
  chooseCategory();
  playGame();
  if (HighScore > startHighScore) {
    if (needsDiskSwap()) {
      congratulateSharedDrive();
    } else {
      congratulateSeparateDrives();
    }
  }
  restoreTextScreen();
  return 0;
}

// A global variable added to the program has to be reset here as well, or its value carries over
// into the next run.
void clearProgramMemory() {
  Settings = {};
  HighScore = 0;
  CurrentCategory = 0;
  CategoryTitle = {};
  QuizQuestions = {};
  ExpectedKeys = {};
  Timer = AwaitingAnswer = QuitRequested = 0;
  lightPicturesReady = 0;
  LightPictureA = {};
  LightPictureB = {};
  resetSpeakerDriver();
  resetGfxLibrary();
}

}  // namespace kwizzo
