#pragma once

#include <map>
#include <string>
#include <tuple>

#include "host/render/image.h"
#include "host/render/render_cache.h"
#include "host/render/graphics_cells.h"
#include "host/terminal/picture_protocols.h"
#include "host/terminal/terminal_layout.h"
#include "pc/adapter.h"

namespace host {

// The 320x200 screen as a picture in pixels through a terminal's picture
// protocol: the renderer's picture scaled to the cells it covers (nearest
// pixel, at 4:3, black beside it). It is sent whole once; afterwards only the cells over pixels
// that changed are sent again, as small pictures over it, so that a timer
// step costs a few hundred bytes.
class PixelPicture {
 public:
  explicit PixelPicture(PictureProtocol protocol) : protocol_(protocol) {}

  // The bytes that bring the terminal's picture, whose top left cell is at
  // `origin`, up to the adapter's pixels: all of it when `everything`, or when
  // the picture's place or colours changed; nothing when no pixel changed.
  std::string update(const pc::Adapter& adapter, const PictureGeometry& geometry, FrameOrigin origin,
                     bool everything);
  // The bytes that take the picture away before the screen shows text again
  // (what clearing the screen does not take: kitty's images).
  std::string remove();
  bool shown() const { return shown_; }

 private:
  // A rectangle of whole cells, from the picture's top left cell.
  struct Cells {
    int row, column, rows, columns;
  };
  void paint(const Image& screen, const Cells& cells);
  std::string send(const Cells& cells, FrameOrigin origin, bool whole);
  std::string sendAll(const Image& screen, FrameOrigin origin);

  PictureProtocol protocol_;
  RenderCache renders_;
  GraphicsCells cells_;  // which cells changed
  Image canvas_;  // the pixels of all the cells the picture covers
  PictureGeometry geometry_;
  FrameOrigin origin_;
  std::uint8_t colourSelect_ = 0;
  bool shown_ = false;
  // kitty: the image over each rectangle of cells, and the layer of the newest.
  std::map<std::tuple<int, int, int, int>, int> overlays_;
  int layer_ = 0;
};

}  // namespace host
