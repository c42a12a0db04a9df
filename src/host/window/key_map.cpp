/*
 * Translates SDL's key reports for the emulated keyboard; the third lock is passed as off whatever
 * SDL says.
 */
#include "host/window/key_map.h"

namespace host {

std::optional<pc::KeyPlace> placeOfScancode(SDL_Scancode scancode) {
  if (scancode == SDL_SCANCODE_MODE) return pc::place::kRightAlt;
  return pc::placeOfUsbUsage(static_cast<std::uint16_t>(scancode));
}

pc::KeyLocks locksOf(SDL_Keymod modifiers) {
  return {(modifiers & KMOD_CAPS) != 0, (modifiers & KMOD_NUM) != 0, false};
}

}  // namespace host
