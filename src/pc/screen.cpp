#include "pc/screen.h"

#include "pc/machine.h"

namespace pc {

Screen readScreen(const Adapter& adapter) {
  Screen screen;
  screen.adapter = adapter.kind();
  screen.mode = adapter.mode;
  const ModeInfo info = modeInfo(adapter.mode);
  screen.graphics = info.graphics;
  screen.columns = info.columns;
  screen.rows = info.rows;
  const std::size_t cells = static_cast<std::size_t>(info.columns * info.rows);
  screen.characters.assign(cells, ' ');
  screen.attributes.assign(cells, 0);
  if (!adapter.present()) return screen;
  if (!info.graphics) {
    for (std::size_t i = 0; i < cells; ++i) {
      const std::size_t at = adapter.displayStart + 2 * i;
      screen.characters[i] = adapter.read(at);
      screen.attributes[i] = adapter.read(at + 1);
    }
    const int cell = adapter.cursorCell;
    screen.cursorShown = !adapter.cursorHidden && cell < static_cast<int>(cells);
    screen.cursorRow = cell / info.columns;
    screen.cursorColumn = cell % info.columns;
    screen.cursorStartLine = adapter.cursorStartLine;
    screen.cursorEndLine = adapter.cursorEndLine;
  }
  return screen;
}

Screen readScreen(const Machine& machine) { return readScreen(machine.shownAdapter()); }

}  // namespace pc
