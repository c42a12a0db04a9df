/*
 * Draws an adapter's whole screen into a new image. renderScreen chooses one of three paths: a
 * blank image when the adapter is not present, the text cells, or the graphics pixels read one by
 * one. The text and blank paths size their image with screenSize, which builds on the same
 * cellSize that places the cells in drawTextScreen, so the two must stay in step.
 */
#include "host/render/screen_renderer.h"

#include "host/render/screen_cells.h"
#include "host/render/text_renderer.h"

#include "pc/cga_pixels.h"

namespace host {

namespace {

Image renderText(const pc::Adapter& adapter, const RenderOptions& options) {
  const TextScreen screen = readTextScreen(adapter, options.monitor);
  const auto [width, height] = screenSize(adapter);
  Image image = Image::blank(width, height);
  drawTextScreen(screen, options, image);
  return image;
}

Image renderGraphics(const pc::Adapter& adapter) {
  Image image = Image::blank(pc::cga::kWidth, pc::cga::kHeight);
  const auto palette = graphicsPalette(adapter.colourSelect());
  for (int y = 0; y < pc::cga::kHeight; ++y) {
    for (int x = 0; x < pc::cga::kWidth; ++x) {
      image.put(x, y, palette[static_cast<std::size_t>(pc::cga::readPixel(adapter, x, y))]);
    }
  }
  return image;
}

}  // namespace

std::pair<int, int> screenSize(const pc::Adapter& adapter) {
  const bool mono = adapter.kind() == pc::AdapterKind::Mono;
  const CellSize cell = cellSize(mono);
  // Answered before the mode is looked at: the monochrome width is always 80 cells, 80 * 9 = 720
  // pixels.
  if (mono) return {80 * cell.width_px, TextScreen::kRows * cell.height_px};
  const pc::ModeInfo info = pc::modeInfo(adapter.mode());
  if (info.graphics) return {pc::cga::kWidth, pc::cga::kHeight};
  return {info.columns * cell.width_px, TextScreen::kRows * cell.height_px};
}

bool showsText(const pc::Adapter& adapter) {
  // An adapter that is not present shows no text, whatever its kind.
  return adapter.present() && (adapter.kind() == pc::AdapterKind::Mono || !pc::modeInfo(adapter.mode()).graphics);
}

Image renderScreen(const pc::Adapter& adapter, const RenderOptions& options) {
  if (!adapter.present()) {
    const auto [width, height] = screenSize(adapter);
    return Image::blank(width, height);
  }
  if (showsText(adapter)) return renderText(adapter, options);
  return renderGraphics(adapter);
}

}  // namespace host
