#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/render/image.h"
#include "host/render/pixel_rect.h"
#include "host/render/screen_cells.h"
#include "host/render/screen_renderer.h"

namespace host {

// The picture of the screen, brought up to date at each change by drawing
// again only the text cells whose drawing changed (their character, their
// look, whether it shows in this blink phase, the cursor in them), and saying
// where its pixels changed. The 320x200 graphics, and a change of adapter,
// mode or monitor colours, are drawn whole and compared with the picture
// before. The picture always equals renderScreen of the same screen.
class ScreenPicture {
 public:
  // Changes closer than `gap_px` in a row of cells are given as one area.
  explicit ScreenPicture(int gap_px) : gap_px_(gap_px) {}

  // Brings the picture up to the adapter as `options` draw it. Gives where it
  // changed: in each row of cells (8 pixel rows for the graphics) the runs of
  // columns whose pixels changed, as changedAreas finds them between the
  // pictures before and after; the whole picture the first time and when its
  // size changed; none when nothing changed.
  const std::vector<PixelRect>& update(const pc::Adapter& adapter, const RenderOptions& options);
  const Image& image() const { return image_; }

 private:
  // What the whole picture was drawn from; a cell's drawing says the rest.
  struct Layout {
    const pc::Adapter* adapter = nullptr;
    bool text = false;
    std::uint8_t mode = 0;
    bool cursor = true;
    std::uint32_t normal = 0;
    std::uint32_t bright = 0;
    bool operator==(const Layout&) const = default;
  };
  static Layout layoutOf(const pc::Adapter& adapter, const RenderOptions& options);
  void drawWhole(const pc::Adapter& adapter, const RenderOptions& options);
  void drawChangedCells(const pc::Adapter& adapter, const RenderOptions& options);

  int gap_px_;
  std::optional<Layout> layout_;  // none: nothing drawn yet
  std::uint64_t generation_ = 0;  // the adapter's, when the picture was brought up to it
  bool blinkVisible_ = true;      // the blink phase it shows
  Image image_;
  Image before_;           // the picture before a whole drawing, to compare with
  TextScreen screen_;                      // the cells the picture shows (text modes)
  std::vector<std::uint8_t> bytes_;        // the page's bytes they were read from
  std::vector<std::uint8_t> nextBytes_;    // the page's bytes now, read into kept memory
  std::vector<std::uint8_t> changedColumns_;  // of the row of cells drawn again, all 0 between rows
  std::vector<PixelRect> areas_;
};

}  // namespace host
