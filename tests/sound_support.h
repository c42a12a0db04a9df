#pragma once

// What the tests of the hosts with a sound card share: the script host's WAV
// of a run, what SDL's disk driver wrote of the same run, and the two compared
// sound for sound.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace kt {

// 16-bit mono samples: a WAV file's (header 44), or the raw ones SDL's disk driver writes.
std::vector<std::int16_t> samplesIn(const fs::path& file, std::size_t header);

// The sounds of a rendering: from a sample that is not silence to the last
// before 5 ms of silence.
using Sounds = std::vector<std::pair<std::size_t, std::size_t>>;
Sounds soundsOf(const std::vector<std::int16_t>& samples);

// The title's sound with sound on, as the script host writes it for these disks.
std::vector<std::int16_t> titleWav(const Disks& disks);

// Where what the card played differs from the reference (empty when nothing):
// every sound after the first (which the card, opening meanwhile, may have
// heard in part) must be there, as long, sample for sample to a step of the
// rounding, each at its own place in what the card played.
std::string soundDifferences(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& played);

// Whether the card has played all the reference's sounds and the silence after the last.
bool playedThrough(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& played);

}  // namespace kt
