#pragma once

#include <array>
#include <cstdint>

namespace host {

// The game's KZ badge, as the desktop's icon shows it, for the window's own
// icon: made at build time by kwizzo-icon, rows from the top, RGB.
inline constexpr int kWindowIconSize_px = 64;
extern const std::array<std::uint8_t, kWindowIconSize_px * kWindowIconSize_px * 3> kWindowIconRgb;

}  // namespace host
