#pragma once

#include <cstdint>

// SpeakerDriver: every sound of the game on the PC speaker, through timer
// channel 2 and port 0x61, timed by counted loops. The caller waits while a
// sound plays.
namespace kwizzo {

void playTone(std::uint16_t frequency, std::uint16_t duration);
void sweepTone(std::uint16_t start, std::uint16_t end, std::uint16_t stepDelay);
void noiseBurst();

// The driver's inner steps, open for the tests.
std::uint16_t frequencyToDivisor(std::uint16_t frequency);
std::uint16_t nextRandom();
std::uint16_t scaleRandom(std::uint16_t random);
void resetSpeakerDriver();

}  // namespace kwizzo
