#pragma once

#include <cstdint>

namespace kwizzo {

// Key codes the game loop relies on.
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyEnd = 0x8C;
inline constexpr int kKeyCtrlEnd = 0xAC;

// Waits for a key and gives its key code: the character code of an ordinary
// key, or the code of an extended key (0x80 and above) as a signed 8-bit value
// (so F1 arrives as -128); callers keep the low 8 bits. Ctrl-Break ends the
// program through DOS.
std::int16_t getKeyCode();

// The extended-key code of a BIOS scan code (0 when it has none).
std::uint8_t extendedKeyCode(std::uint8_t scanCode);

}  // namespace kwizzo
