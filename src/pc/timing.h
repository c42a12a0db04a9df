#pragma once

#include <cstdint>

#include "pc/time.h"

// How long the original PC took for each thing the program times by counting.
// The program paces everything with counted loops; these fixed durations stand for
// the speed of the 4.77 MHz PC it was written for. Everything else (drawing, file
// access) takes no virtual time.
namespace pc::timing {

// One count of a counted pause or busy-wait (countdown steps, silentPause,
// the reading pause, the congratulation pauses).
inline constexpr Nanoseconds kCount = 15 * kMicrosecond;

// One delay unit of the speaker driver: 260 passes of its inner loop.
inline constexpr Nanoseconds kDelayUnit = 926 * kMicrosecond;

// One pitch of a frequency sweep held for `delay` passes of a bare loop.
// A LOOP instruction that starts at 0 runs 65536 times.
constexpr Nanoseconds sweepStep(std::uint16_t delay) {
  const std::int64_t passes = delay == 0 ? 65536 : delay;
  return 100 * kMicrosecond + 3600 * (passes - 1);
}

// One pitch of the noise burst: as long as computing the next random pitch takes.
inline constexpr Nanoseconds kBurstStep = 200 * kMicrosecond;

}  // namespace pc::timing
