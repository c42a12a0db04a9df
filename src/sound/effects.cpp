/*
 * Plays fixed speaker sounds for refused keys and for wrong and right answers, without consulting
 * the sound setting here.
 */
#include "sound/effects.h"

#include "sound/speaker_driver.h"

namespace kwizzo {

void wrongKeySound() { sweepTone(880, 440, 1); }

void wrongAnswerSound() {
  sweepTone(500, 250, 8);
  playTone(150, 150);
}

void rightAnswerSound() {
  playTone(4440, 60);
  playTone(4940, 60);
  playTone(4440, 60);
  playTone(4940, 60);
}

}  // namespace kwizzo
