#pragma once

// The fixed sound effects. None looks at the sound setting: each caller decides.
namespace kwizzo {

void wrongKeySound();     // a key that is not accepted, a wrong disk
void wrongAnswerSound();  // a wrong answer key during a question
void rightAnswerSound();  // the right answer key during a question

}  // namespace kwizzo
