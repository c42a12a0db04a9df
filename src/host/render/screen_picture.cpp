/*
 * Keeps a picture of the screen up to date and returns the rectangles that changed since the last
 * call. An unchanged text layout is updated cell by cell; graphics and any new layout are drawn
 * whole and compared with the picture before. The cell path relies on the cells, page bytes and
 * column flags that the last whole text drawing left behind, so these must keep matching the
 * picture.
 */
#include "host/render/screen_picture.h"

#include <algorithm>
#include <utility>

#include "host/render/changed_areas.h"
#include "host/render/text_renderer.h"

namespace host {

// Whatever makes the kept cells useless as a starting point belongs here: a difference in any of
// these fields forces a whole drawing.
ScreenPicture::Layout ScreenPicture::layoutOf(const pc::Adapter& adapter, const RenderOptions& options) {
  return {&adapter, showsText(adapter), adapter.mode(), options.cursor, options.monitor.normal, options.monitor.bright};
}

const std::vector<PixelRect>& ScreenPicture::update(const pc::Adapter& adapter, const RenderOptions& options) {
  areas_.clear();
  const Layout layout = layoutOf(adapter, options);
  // The blink phase matters only for text, so a graphics screen that stands still returns at once
  // in either phase.
  if (layout_ && *layout_ == layout && generation_ == adapter.generation() &&
      (blinkVisible_ == options.blinkVisible || !layout.text)) {
    return areas_;  // the adapter has not changed, nor has anything that draws it
  }
  if (layout_ && *layout_ == layout && layout.text) {
    drawChangedCells(adapter, options);
  } else {
    drawWhole(adapter, options);
  }
  // Stored only after drawing, because both drawing paths compare against the previous values.
  layout_ = layout;
  generation_ = adapter.generation();
  blinkVisible_ = options.blinkVisible;
  return areas_;
}

void ScreenPicture::drawWhole(const pc::Adapter& adapter, const RenderOptions& options) {
  // The last picture moves to before_ for the comparison below.
  std::swap(before_, image_);
  if (showsText(adapter)) {
    readTextScreen(adapter, options.monitor, screen_);
    // Read along with the cells, as drawChangedCells finds changed cells by comparing against
    // these bytes.
    readPageBytes(adapter, screen_.columns * TextScreen::kRows, bytes_);
    changedColumns_.assign(static_cast<std::size_t>(screenSize(adapter).first), 0);
    const auto [width, height] = screenSize(adapter);
    // The picture's memory is kept from one drawing to the next.
    image_.width = width;
    image_.height = height;
    image_.rgb.resize(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    drawTextScreen(screen_, options, image_);
  } else {
    image_ = renderScreen(adapter, options);
  }
  // With no earlier picture, or one of another size, the whole picture is the area; changedAreas
  // would return nothing for unequal sizes.
  if (!layout_ || before_.width != image_.width || before_.height != image_.height) {
    areas_.push_back({0, 0, image_.width, image_.height});
    return;
  }
  // A row of cells: 14 pixel rows on the monochrome adapter, 8 on the colour one.
  areas_ = changedAreas(before_, image_, std::max(1, image_.height / TextScreen::kRows), gap_px_);
}

void ScreenPicture::drawChangedCells(const pc::Adapter& adapter, const RenderOptions& options) {
  // Only the rows whose bytes changed are looked at cell by cell, and the
  // cursor's cells before and after; a new blink phase looks at every cell.
  const bool changed = generation_ != adapter.generation();
  const bool newPhase = blinkVisible_ != options.blinkVisible;
  // The options as they were at the last drawing: the layout is the same, so only the blink phase
  // can differ.
  RenderOptions shown = options;
  shown.blinkVisible = blinkVisible_;
  const int columns = screen_.columns;
  // A copy, because the cursor in screen_ is overwritten just below while its old cell still has
  // to be redrawn.
  const TextCursor before = screen_.cursor;
  if (changed) {
    readPageBytes(adapter, columns * TextScreen::kRows, nextBytes_);
    screen_.cursor = readTextCursor(adapter, columns);
  }
  const TextCursor& after = screen_.cursor;
  const std::vector<std::uint8_t>& bytes = changed ? nextBytes_ : bytes_;
  const auto rowBytes = static_cast<std::size_t>(2 * columns);
  const CellSize cell = cellSize(screen_.mono);
  for (int row = 0; row < TextScreen::kRows; ++row) {
    const std::size_t first = static_cast<std::size_t>(row) * rowBytes;
    const bool rowChanged = changed && !std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(first),
                                                   bytes.begin() + static_cast<std::ptrdiff_t>(first + rowBytes),
                                                   bytes_.begin() + static_cast<std::ptrdiff_t>(first));
    // A cursor that moves from row 3 to row 5 brings in both rows, even if their bytes are the
    // same.
    const bool cursorHere = before.row == row || after.row == row;
    if (!rowChanged && !newPhase && !cursorHere) continue;
    bool drawn = false;
    for (int column = 0; column < columns; ++column) {
      const bool cursorCell = (before.row == row && before.column == column) || (after.row == row && after.column == column);
      if (!rowChanged && !newPhase && !cursorCell) continue;
      const std::size_t at = first + 2 * static_cast<std::size_t>(column);
      TextCell& text = screen_.cells[static_cast<std::size_t>(row * columns + column)];
      // Must be taken before the cell is replaced, since it describes what the picture shows now.
      const CellDrawing was = cellDrawing(text, before, shown, row, column);
      if (rowChanged && (bytes[at] != bytes_[at] || bytes[at + 1] != bytes_[at + 1])) {
        text = textCell(screen_.mono, bytes[at], bytes[at + 1], options.monitor);
      }
      // Compares the outcome and not the bytes, so a cell that would be drawn the same way costs
      // no redraw.
      if (cellDrawing(text, after, options, row, column) == was) continue;
      redrawTextCell(screen_, options, row, column, image_, changedColumns_);
      drawn = true;
    }
    if (!drawn) continue;
    addBandAreas(changedColumns_, row * cell.height_px, (row + 1) * cell.height_px, gap_px_, areas_);
    // Cleared for the next row, which would otherwise report this row's columns as its own.
    std::fill(changedColumns_.begin(), changedColumns_.end(), std::uint8_t{0});
  }
  // Waits until all rows are done, as each is compared with the old page in bytes_.
  if (changed) std::swap(bytes_, nextBytes_);
}

}  // namespace host
