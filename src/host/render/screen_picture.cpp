#include "host/render/screen_picture.h"

#include <algorithm>
#include <utility>

#include "host/render/changed_areas.h"
#include "host/render/text_renderer.h"

namespace host {

ScreenPicture::Layout ScreenPicture::layoutOf(const pc::Adapter& adapter, const RenderOptions& options) {
  return {&adapter, showsText(adapter), adapter.mode(), options.cursor, options.monitor.normal, options.monitor.bright};
}

const std::vector<PixelRect>& ScreenPicture::update(const pc::Adapter& adapter, const RenderOptions& options) {
  areas_.clear();
  const Layout layout = layoutOf(adapter, options);
  if (layout_ && *layout_ == layout && generation_ == adapter.generation() &&
      (blinkVisible_ == options.blinkVisible || !layout.text)) {
    return areas_;  // the adapter has not changed, nor has anything that draws it
  }
  if (layout_ && *layout_ == layout && layout.text) {
    drawChangedCells(adapter, options);
  } else {
    drawWhole(adapter, options);
  }
  layout_ = layout;
  generation_ = adapter.generation();
  blinkVisible_ = options.blinkVisible;
  return areas_;
}

void ScreenPicture::drawWhole(const pc::Adapter& adapter, const RenderOptions& options) {
  std::swap(before_, image_);
  if (showsText(adapter)) {
    readTextScreen(adapter, options.monitor, screen_);
    const auto [width, height] = screenSize(adapter);
    // The picture's memory is kept from one drawing to the next.
    image_.width = width;
    image_.height = height;
    image_.rgb.resize(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    drawTextScreen(screen_, options, image_);
  } else {
    image_ = renderScreen(adapter, options);
  }
  if (!layout_ || before_.width != image_.width || before_.height != image_.height) {
    areas_.push_back({0, 0, image_.width, image_.height});
    return;
  }
  // A row of cells: 14 pixel rows on the monochrome adapter, 8 on the colour one.
  areas_ = changedAreas(before_, image_, std::max(1, image_.height / TextScreen::kRows), gap_px_);
}

void ScreenPicture::drawChangedCells(const pc::Adapter& adapter, const RenderOptions& options) {
  // The cells are read again only when the adapter changed; a new blink
  // phase draws the cells it shows again from the ones the picture shows.
  const bool changed = generation_ != adapter.generation();
  if (changed) readTextScreen(adapter, options.monitor, next_);
  const TextScreen& now = changed ? next_ : screen_;
  RenderOptions shown = options;
  shown.blinkVisible = blinkVisible_;
  const CellSize cell = cellSize(now.mono);
  changedColumns_.assign(static_cast<std::size_t>(image_.width), 0);
  for (int row = 0; row < TextScreen::kRows; ++row) {
    bool drawn = false;
    for (int column = 0; column < now.columns; ++column) {
      if (cellDrawing(screen_, shown, row, column) == cellDrawing(now, options, row, column)) continue;
      redrawTextCell(now, options, row, column, image_, changedColumns_);
      drawn = true;
    }
    if (!drawn) continue;
    addBandAreas(changedColumns_, row * cell.height_px, (row + 1) * cell.height_px, gap_px_, areas_);
    std::fill(changedColumns_.begin(), changedColumns_.end(), std::uint8_t{0});
  }
  if (changed) std::swap(screen_, next_);
}

}  // namespace host
