/*
 * Maps a key stroke to a host action by the key's place and the modifiers held with it.
 */
#include "host/host_keys.h"

namespace host {

HostKey hostKeyOf(const pc::KeyStroke& stroke) {
  const bool f11 = stroke.place == pc::place::kF11;
  const bool f12 = stroke.place == pc::place::kF12;
  if (f11 || f12) {
    // Tested before Ctrl, so Ctrl+Shift+F11 gives None and not ReadScreen.
    if (stroke.shift || stroke.alt) return HostKey::None;
    if (stroke.ctrl) return f11 ? HostKey::ReadScreen : HostKey::ReadTimer;
    return f11 ? HostKey::FullScreen : HostKey::SwapDisks;
  }
  const bool enter = stroke.place == pc::place::kEnter || stroke.place == pc::place::kKeypadEnter;
  if (enter && stroke.alt) return HostKey::FullScreen;
  return HostKey::None;
}

}  // namespace host
