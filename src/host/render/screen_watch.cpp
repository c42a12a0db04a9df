#include "host/render/screen_watch.h"

#include "host/render/screen_cells.h"

namespace host {

bool ScreenWatch::changed(const pc::Adapter& adapter, const RenderOptions& options) {
  Shown now{adapter.generation(), false, true, options.cursor, options.monitor.normal, options.monitor.bright};
  // Whether it blinks is worked out again only for a new generation (or a cursor counted anew).
  const bool known = shown_ && shown_->generation == now.generation && shown_->cursor == now.cursor;
  now.blinks = known ? shown_->blinks : screenBlinks(adapter, options.cursor);
  // The phase matters only to a screen on which something blinks.
  now.blinkVisible = !now.blinks || options.blinkVisible;
  if (shown_ && *shown_ == now) return false;
  shown_ = now;
  return true;
}

}  // namespace host
