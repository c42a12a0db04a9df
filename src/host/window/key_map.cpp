#include "host/window/key_map.h"

namespace host {

std::optional<pc::KeyPlace> placeOfScancode(SDL_Scancode scancode) {
  if (scancode == SDL_SCANCODE_MODE) return pc::place::kRightAlt;
  return pc::placeOfUsbUsage(static_cast<std::uint16_t>(scancode));
}

pc::KeyLocks locksOf(SDL_Keymod modifiers) {
  return {(modifiers & KMOD_CAPS) != 0, (modifiers & KMOD_NUM) != 0, false};
}

WindowHostKey windowHostKey(pc::KeyPlace place, bool altHeld) {
  if (place == pc::place::kF11) return WindowHostKey::ToggleFullScreen;
  if (place == pc::place::kF12) return WindowHostKey::SwapDisks;
  if (altHeld && (place == pc::place::kEnter || place == pc::place::kKeypadEnter)) {
    return WindowHostKey::ToggleFullScreen;
  }
  return WindowHostKey::None;
}

}  // namespace host
