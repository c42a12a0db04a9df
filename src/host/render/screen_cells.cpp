/*
 * Reads the page an adapter displays into cells and a cursor, or into raw bytes for callers that
 * compare pages. The whole-screen reader builds on the single-cell and cursor readers, so a caller
 * that updates cells one at a time gets the same result. The blink test works on memory directly
 * and has to agree with what the cells would say.
 */
#include "host/render/screen_cells.h"

#include <algorithm>

namespace host {

// A blank cell with its blink bit set does not count, since nothing of it appears in either phase.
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
  // Reset before the early return, so a screen used before does not keep its old cursor when the
  // adapter is not fitted.
  screen.cursor = {};
  if (!adapter.present()) {
    TextCell blank;
    blank.look.blank = true;
    std::fill(screen.cells.begin(), screen.cells.end(), blank);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const std::size_t at = adapter.displayStart() + 2u * static_cast<std::size_t>(i);
    screen.cells[static_cast<std::size_t>(i)] = textCell(screen.mono, adapter.read(at), adapter.read(at + 1), monitor);
  }
  screen.cursor = readTextCursor(adapter, screen.columns);
}

TextCell textCell(bool mono, std::uint8_t code, std::uint8_t attribute, const MonitorColours& monitor) {
  TextCell cell;
  cell.code = code;
  cell.look = mono ? monoLook(attribute, monitor) : colourTextLook(attribute);
  return cell;
}

// Cell 165 at 80 columns is row 2, column 5. The position is filled in even when the cursor is not
// shown, so callers must look at `shown`; a cell past the 25 rows counts as not shown.
TextCursor readTextCursor(const pc::Adapter& adapter, int columns) {
  const int cursorCell = adapter.cursorCell();
  TextCursor cursor;
  cursor.shown = adapter.present() && adapter.cursorOn() && cursorCell < columns * TextScreen::kRows;
  cursor.row = cursorCell / columns;
  cursor.column = cursorCell % columns;
  cursor.startLine = adapter.cursorStartLine() & 0x1F;
  cursor.endLine = adapter.cursorEndLine() & 0x1F;
  return cursor;
}

void readPageBytes(const pc::Adapter& adapter, int cells, std::vector<std::uint8_t>& bytes) {
  const std::vector<std::uint8_t>& memory = adapter.memory();
  const std::size_t count = 2 * static_cast<std::size_t>(cells);
  bytes.resize(count);
  if (memory.empty()) {
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0xFF});
    return;
  }
  // The page may run past the end of the memory, which repeats.
  const std::size_t start = adapter.displayStart() & (memory.size() - 1);
  // With 4096 bytes of memory and a start of 4000, a page of 4000 bytes takes 96 from the end and
  // 3904 from offset 0.
  const std::size_t first = std::min(count, memory.size() - start);
  std::copy_n(memory.begin() + static_cast<std::ptrdiff_t>(start), first, bytes.begin());
  // A loop, because a page larger than the whole memory goes round more than once.
  for (std::size_t done = first; done < count;) {
    const std::size_t piece = std::min(count - done, memory.size());
    std::copy_n(memory.begin(), piece, bytes.begin() + static_cast<std::ptrdiff_t>(done));
    done += piece;
  }
}

bool screenBlinks(const pc::Adapter& adapter, bool countCursor) {
  if (!adapter.present() || (adapter.kind() == pc::AdapterKind::Colour && pc::modeInfo(adapter.mode()).graphics)) {
    return false;
  }
  const bool mono = adapter.kind() == pc::AdapterKind::Mono;
  const int columns = mono ? 80 : pc::modeInfo(adapter.mode()).columns;
  if (countCursor && readTextCursor(adapter, columns).shown) return true;
  // From the attribute bytes alone, as the looks read them: bit 7 blinks, and
  // on the monochrome adapter a blank attribute shows nothing to blink. The
  // host asks at every change of the screen; no cell is made for it.
  const std::vector<std::uint8_t>& memory = adapter.memory();
  // Wrapping by mask needs a memory size that is a power of two. An adapter that is not fitted has
  // already returned above.
  const std::size_t mask = memory.size() - 1;
  const std::size_t start = adapter.displayStart();
  for (std::size_t cell = 0; cell < static_cast<std::size_t>(columns * TextScreen::kRows); ++cell) {
    const std::uint8_t attribute = memory[(start + 2 * cell + 1) & mask];
    // 0x88 counts on the colour adapter but not on the monochrome one, where it is blank.
    if ((attribute & 0x80) != 0 && (!mono || (attribute & 0x77) != 0)) return true;
  }
  return false;
}

}  // namespace host
