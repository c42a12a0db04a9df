/*
 * Runs the timer of one question and judges the keys pressed meanwhile. runCountdown sets Timer
 * and AwaitingAnswer and then loops: pause, poll for a key, show the timer, tick, count down.
 * pollAnswer reports back through these shared variables, ending the loop by clearing
 * AwaitingAnswer or taking time off Timer. QuitRequested is set here but not cleared, so it
 * outlasts the question.
 */
#include "questions/countdown.h"

#include <array>
#include <string_view>

#include "config/key_names.h"
#include "graphics/gfx_library.h"
#include "shell/settings_file.h"
#include "sound/effects.h"
#include "sound/speaker_driver.h"
#include "text/pauses.h"
#include "text/text_console.h"
#include "text/text_helpers.h"

namespace kwizzo {

std::int16_t Timer = 0;
std::int16_t AwaitingAnswer = 0;
std::int16_t QuitRequested = 0;

namespace {

constexpr std::int16_t kStartValue = 99;
constexpr std::int16_t kWrongKeyCost = 20;
constexpr std::uint16_t kStopGameWord = 0x7500;  // Ctrl-End

constexpr std::array<std::array<char, 3>, 100> makeTwoDigitTexts() {
  std::array<std::array<char, 3>, 100> texts{};
  for (int i = 0; i < 100; ++i) {
    texts[static_cast<std::size_t>(i)] = {static_cast<char>('0' + i / 10),
                                          static_cast<char>('0' + i % 10), '\0'};
  }
  return texts;
}
constexpr auto kTwoDigitTexts = makeTwoDigitTexts();

// The value indexes a table of 100 texts and must be 0 to 99. The fixed width of two makes 7
// appear as 07, covering both digits of the previous value.
void showTimer(std::int16_t value) {
  const std::string_view text(kTwoDigitTexts[static_cast<std::size_t>(value)].data(), 2);
  if (Settings.colourMode == 1) {
    gfxTextAt(22, 14);
    gfxText(text);
  } else {
    printAt(22, 22, 0, text, 7);
  }
}

}  // namespace

void pollAnswer(int index) {
  if (keyWaiting() == 0) return;
  const std::uint16_t word = readKeyWord();
  if (isExpectedWord(word, ExpectedKeys[static_cast<std::size_t>(index)])) {
    AwaitingAnswer = 0;
    rightAnswerSound();
    return;
  }
  if (word == kStopGameWord) {
    QuitRequested = 1;
    AwaitingAnswer = 0;
    return;
  }
  // A wrong key costs 20 but leaves the question open: 99 becomes 79, and 15 stops at 0 instead of
  // going negative.
  Timer = static_cast<std::int16_t>(Timer - kWrongKeyCost);
  if (Timer < 0) Timer = 0;
  if (Settings.soundOn == 1) wrongAnswerSound();
}

std::int16_t runCountdown(int index, std::uint16_t tickCount) {
  Timer = kStartValue;
  AwaitingAnswer = 1;
  std::int16_t kept = 0;
  const std::uint16_t stepCount =
      Settings.soundOn == 1 ? tickCount : static_cast<std::uint16_t>(1.5 * tickCount);
  while (Timer != 0 && AwaitingAnswer != 0) {
    countedPause(stepCount);
    if (Timer != 0) pollAnswer(index);
    // A penalty that used up the timer is turned into a last step from 1, so that the decrement
    // below ends at 0 and not at -1.
    if (Timer < 1) {
      Timer = 1;
      AwaitingAnswer = 0;
    }
    showTimer(Timer);
    if (Settings.soundOn == 1) {
      playTone(32000, 50);
    } else {
      silentPause();
    }
    --Timer;
    // The value is taken after the decrement: a right answer in the first step keeps 98, and a
    // question that runs out keeps 0.
    kept = Timer;
    if (Timer == 0) showTimer(0);
  }
  return kept;
}

}  // namespace kwizzo
