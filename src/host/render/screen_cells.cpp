#include "host/render/screen_cells.h"

#include <algorithm>

namespace host {

bool TextScreen::blinks(bool countCursor) const {
  if (countCursor && cursor.shown) return true;
  return std::any_of(cells.begin(), cells.end(), [](const TextCell& c) { return c.look.blinks && !c.look.blank; });
}

TextScreen readTextScreen(const pc::Adapter& adapter, const MonitorColours& monitor) {
  TextScreen screen;
  readTextScreen(adapter, monitor, screen);
  return screen;
}

void readTextScreen(const pc::Adapter& adapter, const MonitorColours& monitor, TextScreen& screen) {
  screen.mono = adapter.kind() == pc::AdapterKind::Mono;
  screen.columns = screen.mono ? 80 : pc::modeInfo(adapter.mode()).columns;
  const int count = screen.columns * TextScreen::kRows;
  screen.cells.resize(static_cast<std::size_t>(count));
  screen.cursor = {};
  if (!adapter.present()) {
    TextCell blank;
    blank.look.blank = true;
    std::fill(screen.cells.begin(), screen.cells.end(), blank);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const std::size_t at = adapter.displayStart() + 2u * static_cast<std::size_t>(i);
    TextCell& cell = screen.cells[static_cast<std::size_t>(i)];
    cell.code = adapter.read(at);
    const std::uint8_t attribute = adapter.read(at + 1);
    cell.look = screen.mono ? monoLook(attribute, monitor) : colourTextLook(attribute);
  }
  const int cursorCell = adapter.cursorCell();
  TextCursor& cursor = screen.cursor;
  cursor.shown = adapter.cursorOn() && cursorCell < count;
  cursor.row = cursorCell / screen.columns;
  cursor.column = cursorCell % screen.columns;
  cursor.startLine = adapter.cursorStartLine() & 0x1F;
  cursor.endLine = adapter.cursorEndLine() & 0x1F;
}

bool screenBlinks(const pc::Adapter& adapter, bool countCursor) {
  if (!adapter.present() || (adapter.kind() == pc::AdapterKind::Colour && pc::modeInfo(adapter.mode()).graphics)) {
    return false;
  }
  return readTextScreen(adapter).blinks(countCursor);
}

}  // namespace host
