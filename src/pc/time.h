#pragma once

#include <cstdint>

namespace pc {

// Virtual time, counted in nanoseconds since the machine was switched on.
using Nanoseconds = std::int64_t;

inline constexpr Nanoseconds kMicrosecond = 1'000;
inline constexpr Nanoseconds kMillisecond = 1'000'000;
inline constexpr Nanoseconds kSecond = 1'000'000'000;

}  // namespace pc
