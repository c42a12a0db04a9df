#include "host/render/render_cache.h"

namespace host {

void RenderCache::capture(const pc::Adapter& adapter, const RenderOptions& options, AdapterState& state) {
  state.adapter = &adapter;
  state.memory.assign(adapter.memory().begin(), adapter.memory().end());
  state.mode = adapter.mode;
  state.displayStart = adapter.displayStart;
  state.cursorCell = adapter.cursorCell;
  state.cursorStartLine = adapter.cursorStartLine;
  state.cursorEndLine = adapter.cursorEndLine;
  state.cursorHidden = adapter.cursorHidden;
  state.colourSelect = adapter.colourSelect;
  state.cursor = options.cursor;
  state.normal = options.monitor.normal;
  state.bright = options.monitor.bright;
}

const Image& RenderCache::render(const pc::Adapter& adapter, const RenderOptions& options) {
  capture(adapter, options, now_);
  std::optional<Entry>& entry = phases_[options.blinkVisible ? 1 : 0];
  if (!entry || !(entry->state == now_)) {
    entry.reset();  // a half-made entry never stays
    Image image = renderScreen(adapter, options);
    entry = Entry{now_, std::move(image)};
  }
  return entry->image;
}

}  // namespace host
