#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "host/render/screen_renderer.h"

namespace host {

// The renderer with a memory: while an adapter's generation stands still, the
// picture of each blink phase is the one drawn before. A screen that only
// blinks costs nothing but the look-up.
class RenderCache {
 public:
  const Image& render(const pc::Adapter& adapter, const RenderOptions& options);

 private:
  // What a picture was drawn from: the adapter at one generation, and the options.
  struct Source {
    const pc::Adapter* adapter = nullptr;
    std::uint64_t generation = 0;
    bool cursor = true;
    std::uint32_t normal = 0;
    std::uint32_t bright = 0;
    bool operator==(const Source&) const = default;
  };
  struct Entry {
    Source source;
    Image image;
  };

  std::array<std::optional<Entry>, 2> phases_;  // blink hidden, blink visible
};

}  // namespace host
