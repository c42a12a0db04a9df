/*
 * Keeps a terminal's picture in step with the adapter by sending as little of it as it can. update
 * compares the adapter with what was last sent, then either sends the whole picture through
 * sendAll or maps the changed 8x8 cells to terminal cells, gathers those into rectangles and sends
 * each one. Both ways go through paint, which scales pixels into canvas_, and then send, which
 * encodes from canvas_, so that order must hold. For kitty, the overlays and their layers are
 * tracked until the next whole picture or remove.
 */
#include "host/terminal/pixel_picture.h"

#include <cstdio>
#include <vector>


namespace host {

namespace {

constexpr int kMaxOverlays = 64;  // then the whole picture goes again, and the overlays with it

// Which source pixel the middle of pixel `at` falls in, when `size` pixels
// show `sourceSize`: the nearest one.
int nearestSource(int at, int size, int sourceSize) { return (2 * at + 1) * sourceSize / (2 * size); }

// The first pixel whose nearest source pixel is `source` or beyond.
int firstShowing(int source, int size, int sourceSize) {
  // Solves nearestSource for `at`, rounding up. With 640 pixels showing 320, source 8 gives twice
  // = 9920 and 10559 / 640 = 16: pixel 16 shows source 8, pixel 15 still source 7. Source 0 makes
  // twice negative, hence the 0.
  const int twice = 2 * size * source - sourceSize;
  return twice <= 0 ? 0 : (twice + 2 * sourceSize - 1) / (2 * sourceSize);
}

}  // namespace

// Works in whole terminal cells, so a cell on the picture's edge gets its black part as well.
// geometry_ and canvas_ must already match, which sendAll sees to.
void PixelPicture::paint(const Image& screen, const Cells& cells) {
  const PictureGeometry& g = geometry_;
  for (int y = cells.row * g.cellHeight_px; y < (cells.row + cells.rows) * g.cellHeight_px; ++y) {
    for (int x = cells.column * g.cellWidth_px; x < (cells.column + cells.columns) * g.cellWidth_px; ++x) {
      const int px = x - g.x_px, py = y - g.y_px;
      std::uint32_t colour = 0x000000;
      if (px >= 0 && py >= 0 && px < g.width_px && py < g.height_px) {
        const int sx = nearestSource(px, g.width_px, screen.width);
        const int sy = nearestSource(py, g.height_px, screen.height);
        colour = screen.rgbAt(sx, sy);
      }
      canvas_.put(x, y, colour);
    }
  }
}

std::string PixelPicture::send(const Cells& cells, FrameOrigin origin, bool whole) {
  const PictureGeometry& g = geometry_;
  const PixelRect rect{cells.column * g.cellWidth_px, cells.row * g.cellHeight_px, cells.columns * g.cellWidth_px,
                       cells.rows * g.cellHeight_px};
  // The picture is drawn from the cursor, so the move comes before it.
  std::string out = moveTo(origin.row + cells.row, origin.column + cells.column);
  switch (protocol_) {
    case PictureProtocol::Sixel:
      out += sixelImage(canvas_, rect);
      break;
    case PictureProtocol::Iterm:
      out += itermImage(canvas_, rect, cells.columns, cells.rows);
      break;
    case PictureProtocol::Kitty: {
      // Image 1 is the whole picture; overlays count up from 2.
      int id = 1;
      if (!whole) {
        // A rectangle sent before gets its old id back, so something that keeps changing in one
        // place does not pile up images.
        const auto key = std::tuple{cells.row, cells.column, cells.rows, cells.columns};
        const auto found = overlays_.find(key);
        if (found != overlays_.end()) {
          id = found->second;
          out = kittyDelete(id) + out;
        } else {
          // The map's size gives an unused id because entries are never removed singly, only all
          // together.
          id = 2 + static_cast<int>(overlays_.size());
          overlays_[key] = id;
        }
      }
      // Each overlay above all before it, whichever image it replaces.
      out += kittyImage(canvas_, rect, id, cells.columns, cells.rows, whole ? 0 : ++layer_);
      break;
    }
    case PictureProtocol::Symbols:
      break;
  }
  return out;
}

std::string PixelPicture::sendAll(const Image& screen, FrameOrigin origin) {
  std::string out = protocol_ == PictureProtocol::Kitty ? kittyDeleteAll() : "";
  // Cleared along with the deleted images, since ids from 2 and layers from 1 are then handed out
  // again.
  overlays_.clear();
  layer_ = 0;
  canvas_ = Image::blank(geometry_.areaWidth_px(), geometry_.areaHeight_px());
  const Cells all{0, 0, geometry_.rows, TerminalFrame::kColumns};
  paint(screen, all);
  shown_ = true;
  return out + send(all, origin, true);
}

std::string PixelPicture::update(const pc::Adapter& adapter, const PictureGeometry& geometry, FrameOrigin origin,
                                 bool everything) {
  const Image& screen = renders_.render(adapter, {});
  // shown_ is false on the first call and after remove(), when there is no picture to lay pieces
  // over.
  if (everything || !shown_ || !(geometry == geometry_) || !(origin == origin_) ||
      adapter.colourSelect() != colourSelect_) {
    // Stored before sendAll, which takes the canvas size and the scaling from geometry_.
    geometry_ = geometry;
    origin_ = origin;
    colourSelect_ = adapter.colourSelect();
    cells_.forget();
    // The result is not needed, as everything is sent; the call records the present cells for the
    // next comparison.
    cells_.update(adapter);
    return sendAll(screen, origin);
  }
  const std::vector<int>& changed = cells_.update(adapter);
  if (changed.empty()) return {};
  // The terminal cells over the changed 8x8 cells.
  const PictureGeometry& g = geometry_;
  const int columns = TerminalFrame::kColumns;
  std::vector<char> marked(static_cast<std::size_t>(columns * g.rows), 0);
  int count = 0;
  for (const int cell : changed) {
    const int sx = cell % GraphicsCells::kColumns * 8, sy = cell / GraphicsCells::kColumns * 8;
    const int x0 = g.x_px + firstShowing(sx, g.width_px, screen.width);
    // x1 and y1 are the first pixels past the cell. At 640 pixels wide from x_px = 0, source 8 to
    // 15 covers pixels 16 to 31, which with cells 10 pixels wide touches columns 1 to 3.
    const int x1 = g.x_px + firstShowing(sx + 8, g.width_px, screen.width);
    const int y0 = g.y_px + firstShowing(sy, g.height_px, screen.height);
    const int y1 = g.y_px + firstShowing(sy + 8, g.height_px, screen.height);
    // In a picture scaled down far enough, a changed cell may have no pixel that shows it.
    if (x1 <= x0 || y1 <= y0) continue;
    for (int row = y0 / g.cellHeight_px; row <= (y1 - 1) / g.cellHeight_px && row < g.rows; ++row) {
      for (int column = x0 / g.cellWidth_px; column <= (x1 - 1) / g.cellWidth_px && column < columns; ++column) {
        char& mark = marked[static_cast<std::size_t>(row * columns + column)];
        // Neighbouring 8x8 cells can fall in the same terminal cell, which is counted once.
        count += mark == 0;
        mark = 1;
      }
    }
  }
  if (count == 0) return {};
  // Past half of the cells, one whole picture replaces the pieces: of 80x25 = 2000 cells, 1000
  // still go as pieces, 1001 do not.
  if (2 * count > columns * g.rows) return sendAll(screen, origin);
  // Runs of marked cells in each row, a run joined with the one under it when they span the same columns.
  std::vector<Cells> pieces;
  for (int row = 0; row < g.rows; ++row) {
    for (int column = 0; column < columns;) {
      if (marked[static_cast<std::size_t>(row * columns + column)] == 0) {
        ++column;
        continue;
      }
      int end = column;
      while (end < columns && marked[static_cast<std::size_t>(row * columns + end)] != 0) ++end;
      bool joined = false;
      for (Cells& piece : pieces) {
        // Only a piece ending just above this row can grow. Columns 3 to 5 marked in rows 4 and 5
        // make one piece of 2 rows; were row 5 marked from 3 to 6, it would start its own.
        if (piece.row + piece.rows == row && piece.column == column && piece.columns == end - column) {
          ++piece.rows;
          joined = true;
          break;
        }
      }
      if (!joined) pieces.push_back({row, column, 1, end - column});
      column = end;
    }
  }
  // Counts each piece as a new overlay, even one that would reuse an id, so the limit can be
  // reached early but not passed: 60 overlays and 5 pieces send the whole picture.
  if (protocol_ == PictureProtocol::Kitty && static_cast<int>(overlays_.size() + pieces.size()) > kMaxOverlays) {
    return sendAll(screen, origin);
  }
  std::string out;
  for (const Cells& piece : pieces) {
    paint(screen, piece);
    out += send(piece, origin, false);
  }
  return out;
}

// Clearing shown_ makes the next update send everything. The other protocols need no bytes here.
std::string PixelPicture::remove() {
  if (!shown_) return {};
  shown_ = false;
  overlays_.clear();
  return protocol_ == PictureProtocol::Kitty ? kittyDeleteAll() : "";
}

}  // namespace host
