/*
 * Turns the adapter's rendered screen into a grid of terminal cells, each holding a block glyph
 * and two colours. The constructor prepares a chafa configuration and a grid of fixed size;
 * cellsFor makes a canvas from that configuration for a redraw, reads the result back cell by cell
 * and releases the canvas. The returned reference is to the shared grid, so a later redraw changes
 * what the caller holds.
 */
#include "host/terminal/picture_cells.h"

#include <chafa.h>

#include "host/render/screen_renderer.h"
#include "pc/codepage437.h"

namespace host {

struct PictureCells::Chafa {
  ChafaSymbolMap* symbols = nullptr;
  ChafaCanvasConfig* config = nullptr;
  ~Chafa() {
    if (config != nullptr) chafa_canvas_config_unref(config);
    if (symbols != nullptr) chafa_symbol_map_unref(symbols);
  }
};

PictureCells::PictureCells() : chafa_(std::make_unique<Chafa>()) {
  chafa_->symbols = chafa_symbol_map_new();
  // The symbols go in before the map is given to the configuration, which takes a copy: tags added
  // later would not reach it.
  chafa_symbol_map_add_by_tags(chafa_->symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK |
                                                                             CHAFA_SYMBOL_TAG_HALF |
                                                                             CHAFA_SYMBOL_TAG_QUAD |
                                                                             CHAFA_SYMBOL_TAG_SPACE));
  chafa_->config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(chafa_->config, TerminalFrame::kColumns, TerminalFrame::kRows);
  // 320 pixels over 80 columns is 4, 200 over 25 rows is 8, so a cell stands for 4x8 pixels.
  chafa_canvas_config_set_cell_geometry(chafa_->config, 4, 8);
  chafa_canvas_config_set_canvas_mode(chafa_->config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_symbol_map(chafa_->config, chafa_->symbols);
  // Keeps the rendered colours, where chafa could otherwise boost contrast and saturation.
  chafa_canvas_config_set_preprocessing_enabled(chafa_->config, FALSE);
  cells_.resize(TerminalFrame::kColumns * TerminalFrame::kRows);
}

// Defined here because unique_ptr can delete a Chafa only where the struct is complete.
PictureCells::~PictureCells() = default;

const std::vector<TerminalCell>& PictureCells::cellsFor(const pc::Adapter& adapter) {
  if (adapter.memory() == lastMemory_ && adapter.colourSelect == lastColourSelect_) return cells_;
  lastMemory_ = adapter.memory();
  lastColourSelect_ = adapter.colourSelect;
  const Image image = renderScreen(adapter);
  ChafaCanvas* canvas = chafa_canvas_new(chafa_->config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, image.rgb.data(), image.width, image.height, image.width * 3);
  for (int row = 0; row < TerminalFrame::kRows; ++row) {
    for (int column = 0; column < TerminalFrame::kColumns; ++column) {
      TerminalCell& cell = cells_[static_cast<std::size_t>(row * TerminalFrame::kColumns + column)];
      gint foreground = 0, background = 0;
      chafa_canvas_get_colors_at(canvas, column, row, &foreground, &background);
      cell.foreground = static_cast<std::uint32_t>(foreground) & 0xFFFFFF;
      cell.background = static_cast<std::uint32_t>(background) & 0xFFFFFF;
      // The cells are reused between redraws and appendUtf8 adds to the end, so the old glyph must
      // go first.
      cell.glyph.clear();
      pc::appendUtf8(cell.glyph, chafa_canvas_get_char_at(canvas, column, row));
      cell.underline = false;
    }
  }
  chafa_canvas_unref(canvas);
  return cells_;
}

}  // namespace host
