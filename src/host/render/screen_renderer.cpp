#include "host/render/screen_renderer.h"

#include "host/render/screen_cells.h"

#include "pc/cga_pixels.h"
#include "pc/character_rom.h"

namespace host {

namespace {

constexpr int kMonoCellWidth = 9;
constexpr int kMonoCellHeight = 14;
constexpr int kColourCell = 8;

// Whether scan line `line` of a cell holds the cursor, for the start and end
// lines the BIOS programmed; an end above the start wraps round the cell.
bool cursorLine(int line, int start, int end, int cellHeight) {
  if (start >= cellHeight) return false;
  if (start <= end) return line >= start && line <= end;
  return line >= start || line <= end;
}

struct TextGeometry {
  int columns;
  int cellWidth;
  int cellHeight;
};

template <typename GlyphRow>
Image renderText(const pc::Adapter& adapter, const TextGeometry& g, const RenderOptions& options,
                 GlyphRow glyphRow) {
  const TextScreen screen = readTextScreen(adapter, options.monitor);
  Image image = Image::blank(g.columns * g.cellWidth, TextScreen::kRows * g.cellHeight);
  const TextCursor& cursor = screen.cursor;
  const bool cursorOn = options.cursor && options.blinkVisible && cursor.shown;
  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int column = 0; column < g.columns; ++column) {
      const TextCell& cell = screen.at(row, column);
      const CellLook& look = cell.look;
      const bool shown = cell.showsCharacter(options.blinkVisible);
      const bool hasCursor = cursorOn && row == cursor.row && column == cursor.column;
      for (int y = 0; y < g.cellHeight; ++y) {
        const std::uint16_t bits = glyphRow(cell.code, y);
        const bool underline = look.underline && y == g.cellHeight - 2;
        const bool cursorRow = hasCursor && cursorLine(y, cursor.startLine, cursor.endLine, g.cellHeight);
        for (int x = 0; x < g.cellWidth; ++x) {
          bool ink = shown && ((bits >> (g.cellWidth - 1 - x)) & 1) != 0;
          ink = ink || (shown && underline);
          std::uint32_t colour = ink ? look.ink : look.paper;
          // The cursor is drawn in the cell's ink, over whatever is there.
          if (cursorRow) colour = screen.mono && look.ink == 0 ? options.monitor.normal : look.ink;
          image.put(column * g.cellWidth + x, row * g.cellHeight + y, colour);
        }
      }
    }
  }
  return image;
}

Image renderMono(const pc::Adapter& adapter, const RenderOptions& options) {
  return renderText(adapter, {80, kMonoCellWidth, kMonoCellHeight}, options, [](std::uint8_t code, int y) {
    const std::uint16_t eight = pc::kMonoCharacters[code][static_cast<std::size_t>(y)];
    // The ninth column repeats the eighth for the line-drawing characters.
    const bool line = code >= 0xC0 && code <= 0xDF;
    return static_cast<std::uint16_t>(eight << 1 | (line ? (eight & 1) : 0));
  });
}

Image renderColourText(const pc::Adapter& adapter, int columns, const RenderOptions& options) {
  return renderText(adapter, {columns, kColourCell, kColourCell}, options, [](std::uint8_t code, int y) {
    return static_cast<std::uint16_t>(pc::kColourCharacters[code][static_cast<std::size_t>(y)]);
  });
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
  if (adapter.kind() == pc::AdapterKind::Mono) return {80 * kMonoCellWidth, 25 * kMonoCellHeight};
  const pc::ModeInfo info = pc::modeInfo(adapter.mode());
  if (info.graphics) return {pc::cga::kWidth, pc::cga::kHeight};
  return {info.columns * kColourCell, 25 * kColourCell};
}

Image renderScreen(const pc::Adapter& adapter, const RenderOptions& options) {
  if (!adapter.present()) {
    const auto [width, height] = screenSize(adapter);
    return Image::blank(width, height);
  }
  if (adapter.kind() == pc::AdapterKind::Mono) return renderMono(adapter, options);
  const pc::ModeInfo info = pc::modeInfo(adapter.mode());
  if (info.graphics) return renderGraphics(adapter);
  return renderColourText(adapter, info.columns, options);
}

}  // namespace host
