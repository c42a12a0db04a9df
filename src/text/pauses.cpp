/*
 * Pauses by counting in pc::busyWait, with no clock read here.
 */
#include "text/pauses.h"

#include "pc/cpu.h"

namespace kwizzo {

void countedPause(std::uint16_t count) { pc::busyWait(count); }

void silentPause() { countedPause(1000); }

}  // namespace kwizzo
