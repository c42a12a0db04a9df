#pragma once

#include <cstdint>

namespace kwizzo {

extern std::int16_t Timer;           // 99 at the start of a question, never below 0
extern std::int16_t AwaitingAnswer;  // 1 while the question still takes answers
extern std::int16_t QuitRequested;   // 1 after Ctrl-End

// Counts the timer of question `index` down from 99, polling the keyboard once a
// step; gives the value kept for the question (0 to 98).
std::int16_t runCountdown(int index, std::uint16_t tickCount);

// Takes at most one key and judges it.
void pollAnswer(int index);

}  // namespace kwizzo
