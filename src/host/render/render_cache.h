#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/render/screen_renderer.h"

namespace host {

// The renderer with a memory: while an adapter's memory and registers stay as
// they were, the picture of each blink phase is the one drawn before. A screen
// that only blinks costs a comparison of its memory, not a drawing.
class RenderCache {
 public:
  const Image& render(const pc::Adapter& adapter, const RenderOptions& options);

 private:
  struct AdapterState {
    const pc::Adapter* adapter = nullptr;
    std::vector<std::uint8_t> memory;
    std::uint8_t mode = 0;
    std::uint16_t displayStart = 0;
    std::uint16_t cursorCell = 0;
    std::uint8_t cursorStartLine = 0;
    std::uint8_t cursorEndLine = 0;
    bool cursorHidden = false;
    std::uint8_t colourSelect = 0;
    bool cursor = true;
    std::uint32_t normal = 0;
    std::uint32_t bright = 0;
    bool operator==(const AdapterState&) const = default;
  };
  struct Entry {
    AdapterState state;
    Image image;
  };
  static void capture(const pc::Adapter& adapter, const RenderOptions& options, AdapterState& state);

  std::array<std::optional<Entry>, 2> phases_;  // blink hidden, blink visible
  AdapterState now_;
};

}  // namespace host
