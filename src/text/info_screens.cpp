/*
 * Shows a full page of fixed text and holds it until a key is pressed. Both pages go through one
 * routine, which takes either the first 17 lines or the last 11 of a 28-line array, depending on
 * Settings.colourMode. The key's value is dropped, so it serves only to end the wait.
 */
#include "text/info_screens.h"

#include "config/key_reader.h"
#include "graphics/gfx_library.h"
#include "shell/settings_file.h"
#include "text/game_screen.h"
#include "text/text_console.h"
#include "text/text_helpers.h"

namespace kwizzo {

// Lines are found by position alone and nothing wraps them again, so a new or removed line shifts
// the monochrome page that starts at index 17. Colour lines have at most 36 characters; a
// monochrome line starts at column 6 and has room for 71 before the frame.
const std::array<std::string_view, 28> InstructionTexts = {
    "  You will be asked to select one of",
    "4 categories. You will then be given",
    "20 questions testing your knowledge",
    "of the subject you have chosen.",
    "  To select the correct answer press",
    "the key corresponding to the correct",
    "answer. A timer will be counting    ",
    "down from 99 to 0 and your final    ",
    "score will be the average of times",
    "remaining on the counter at the end",
    "of each question.",
    "  If you select an incorrect answer,",
    "the timer will be decreased by 20",
    "points, so do be careful.",
    "  To change the keys you selected,",
    "hit 'R' at the title page. Now, hit",
    "a key to return to the title page. ",
    "  You will be asked to select one of 4 categories. You will then be",
    "presented with 20 questions testing your knowledge of the subject",
    "category you selected.",
    "  To select the correct answer, press the key corresponding to the",
    "correct answer. A timer will be counting down from 99 to 0 and ",
    "your final score will be the average of the times remaining on the",
    "timer after each question.",
    "  If you select an incorrect answer, the timer will be decreased",
    "by 20 points, so do be careful.",
    "  To change the keys you selected, hit 'R' at the title page. Now,",
    "hit any key to return to the title page and begin the game.",
};

// Each page opens with a title and a blank line, and both count as lines: indexes 0 and 1 for
// colour, 17 and 18 for monochrome.
const std::array<std::string_view, 28> NoticeTexts = {
    "      Public Supported Software     ",
    "                                    ",
    "   This software is supported by its",
    "users. If you like it, please send",
    "ten dollars to the address below. If",
    "not, then please erase the program  ",
    "from your disk and accept our thanks",
    "for your honesty. Feel free to copy ",
    "the program and to distribute it to",
    "anyone interested. It's our hope to",
    "distribute other completed games via",
    "the Public Support system if this",
    "experiment works. Please help prove",
    "that it does.  Thanks to all, from",
    "         The Kwizzo Project",
    "This edition is free: please send",
    "nothing, just share it with friends.",
    "               A Note about Public Supported Software",
    "                                                                   ",
    "   This software is supported by its users. If you like it, please",
    "send ten dollars to the address below. If not, then please erase",
    "the program from your disks and accept our thanks for your honesty.",
    "Feel free to copy the program and to distribute it to anyone who is",
    "interested. It's our hope to distribute other completed games via",
    "the Public Support system if this experiment works. Please help us",
    "prove that it CAN work. Thanks to all, from",
    "                              The Kwizzo Project",
    "This edition is free: send nothing, just share it with friends.",
};

namespace {

void showPage(const std::array<std::string_view, 28>& lines) {
  if (Settings.colourMode == 1) {
    for (int i = 0; i <= 16; ++i) {
      gfxTextAt(3 + i, 3);
      gfxText(lines[static_cast<std::size_t>(i)]);
    }
    // The wait must come before the clearing, or the page would vanish at once. The monochrome
    // branch clears nothing after its key, so that page stays up until the next screen is drawn.
    getKeyCode();
    gfxSetColour(0);
    gfxClear();
    return;
  }
  clearScreen();
  setCursor(0, 0, 0);
  // Comes before the text because it sets the video mode, and a BIOS mode set blanks the screen.
  drawGameScreen();
  for (int i = 0; i <= 10; ++i) {
    // Eleven lines on rows 6 to 16, inside the play frame's rows 3 to 18.
    printAt(6 + i, 6, 0, lines[static_cast<std::size_t>(17 + i)], 7);
  }
  getKeyCode();
}

}  // namespace

void showInstructions() { showPage(InstructionTexts); }

void showNotice() { showPage(NoticeTexts); }

}  // namespace kwizzo
