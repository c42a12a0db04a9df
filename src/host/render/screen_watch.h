#pragma once

#include <cstdint>
#include <optional>

#include "host/render/screen_renderer.h"

namespace host {

// Whether the screen looks other than when a host last showed it, without
// looking at its memory: the shown adapter's generation moved (or another
// adapter is shown), the blink phase changed while something on the screen
// blinks, or the host's look (monitor, cursor) changed. Every host asks it
// before it draws.
class ScreenWatch {
 public:
  // True when the screen as `options` show it differs from the one last
  // marked shown; then it is marked shown. A host that draws a cursor of its
  // own, which does not follow the blink phase, asks without the cursor.
  bool changed(const pc::Adapter& adapter, const RenderOptions& options);
  // The next call counts as a change (the host lost what it showed).
  void forget() { shown_.reset(); }

 private:
  struct Shown {
    std::uint64_t generation = 0;
    bool blinks = false;
    bool blinkVisible = true;
    bool cursor = true;
    std::uint32_t normal = 0;
    std::uint32_t bright = 0;
    bool operator==(const Shown&) const = default;
  };
  std::optional<Shown> shown_;
};

}  // namespace host
