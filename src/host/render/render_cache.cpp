/*
 * Keeps one finished picture for each blink phase, and draws it again only when the adapter, its
 * generation, the cursor option or the monitor colours differ.
 */
#include "host/render/render_cache.h"

namespace host {

const Image& RenderCache::render(const pc::Adapter& adapter, const RenderOptions& options) {
  const Source now{&adapter, adapter.generation(), options.cursor, options.monitor.normal, options.monitor.bright};
  std::optional<Entry>& entry = phases_[options.blinkVisible ? 1 : 0];
  if (!entry || !(entry->source == now)) {
    entry.reset();  // a half-made entry never stays
    Image image = renderScreen(adapter, options);
    entry = Entry{now, std::move(image)};
  }
  return entry->image;
}

}  // namespace host
