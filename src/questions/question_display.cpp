/*
 * Draws one entry of QuizQuestions on the play screen, in graphics or text mode according to
 * Settings.colourMode. loadQuiz must have filled the array first, and the index must be 0 to 19.
 * The texts are passed as zero-terminated strings, which loadQuiz ensures by clearing each field
 * before copying into it.
 */
#include "questions/question_display.h"

#include <array>
#include <string_view>

#include "graphics/gfx_library.h"
#include "questions/question_bank.h"
#include "shell/settings_file.h"
#include "text/text_console.h"
#include "text/text_helpers.h"

namespace kwizzo {

namespace {

constexpr std::array<std::string_view, 4> kLabels = {" A) ", " B) ", " C) ", " D) "};
constexpr std::array<int, 4> kTextAnswerRows = {10, 12, 14, 16};
constexpr std::array<int, 4> kGraphicsAnswerRows = {9, 12, 15, 18};
constexpr std::string_view kBlankRow =
    "                                                                          ";
// Written from column 3, the 74 blanks reach column 76.
static_assert(kBlankRow.size() == 74);

}  // namespace

void showQuestion(int index) {
  const Question& question = QuizQuestions[static_cast<std::size_t>(index)];
  if (Settings.colourMode == 1) {
    gfxTextAt(4, 3);
    gfxText(question.line1.data());
    gfxTextAt(5, 3);
    gfxText(question.line2.data());
    for (std::size_t i = 0; i < 4; ++i) {
      gfxTextAt(kGraphicsAnswerRows[i], 8);
      gfxText(kLabels[i]);
      gfxText(question.answers[i].data());
    }
    return;
  }
  setCursorShape(kCursorHidden, 11, 12);
  // Each row is blanked before it is written, since a shorter text would leave the end of the
  // previous question standing.
  printAt(6, 3, 0, kBlankRow, 7);
  printAt(6, 23, 0, question.line1.data(), 7);
  printAt(7, 3, 0, kBlankRow, 7);
  printAt(7, 23, 0, question.line2.data(), 7);
  for (std::size_t i = 0; i < 4; ++i) {
    printAt(kTextAnswerRows[i], 3, 0, kBlankRow, 7);
    printAt(kTextAnswerRows[i], 28, 0, kLabels[i], 7);
    // The label takes four columns from 28 on, so the answer starts at 32.
    printAt(kTextAnswerRows[i], 32, 0, question.answers[i].data(), 7);
  }
}

}  // namespace kwizzo
