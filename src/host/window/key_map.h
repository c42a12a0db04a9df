#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "pc/key_place.h"
#include "pc/xt_keyboard.h"

namespace host {

// A key of the window by its place on the keyboard: SDL's scan codes are USB
// usages, whatever the layout prints on the key (AltGr, which some systems
// report as a key of its own, is the right Alt).
std::optional<pc::KeyPlace> placeOfScancode(SDL_Scancode scancode);

// The lock states SDL reports with a key.
pc::KeyLocks locksOf(SDL_Keymod modifiers);

}  // namespace host
