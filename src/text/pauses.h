#pragma once

#include <cstdint>

namespace kwizzo {

// A counted pause of N: a busy-wait that counts a 16-bit counter down from N
// to 0, doing nothing else.
void countedPause(std::uint16_t count);

// The busy-wait of 1000 counts that stands in for a short sound when sound is off.
void silentPause();

}  // namespace kwizzo
