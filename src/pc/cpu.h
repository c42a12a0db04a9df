#pragma once

#include <cstdint>

#include "pc/machine.h"
#include "pc/timing.h"

namespace pc {

// A counted busy-wait: the processor counts `counts` loop passes down to 0.
inline void busyWait(std::uint32_t counts) {
  machine().spend(static_cast<Nanoseconds>(counts) * timing::kCount);
}

}  // namespace pc
