/*
 * Keeps a cell model of the graphics screen in step with the adapter's memory and reports which
 * cells changed. A call compares each cell's 16 bytes with the copy from the last call and reads
 * the differing cells again. Rows holding such a cell are then judged for text, which can also
 * change cells whose own pixels stayed the same.
 */
#include "host/render/graphics_cells.h"

#include <algorithm>

#include "pc/cga_pixels.h"

namespace host {

namespace {

// Characters made of nothing but straight lines and blocks, such as the
// edges of a frame also make: alone they are no text.
bool lineLike(std::uint8_t code) {
  return code == '_' || code == '-' || code == '|' || code == '=' || code == 0x16 || code == 0xFE ||
         (code >= 0xB0 && code <= 0xDF);
}

// The two bytes of a cell's pixel row: 8 pixels.
std::size_t rowBytes(int cell, int line) {
  return pc::cga::pixelByte((cell % GraphicsCells::kColumns) * 8, (cell / GraphicsCells::kColumns) * 8 + line);
}

}  // namespace

// Leaves the text flag as it was, so that judgeRow can tell whether it changes.
void GraphicsCells::readCell(const pc::Adapter& adapter, int cell) {
  Cell& out = cells_[static_cast<std::size_t>(cell)];
  out.character = pc::readGraphicsCell(adapter, cell / kColumns, cell % kColumns);
  out.halves = {0, 0};
  for (int line = 0; line < 8; ++line) {
    const std::size_t at = rowBytes(cell, line);
    out.halves[0] = out.halves[0] << 8 | adapter.read(at);
    out.halves[1] = out.halves[1] << 8 | adapter.read(at + 1);
  }
}

void GraphicsCells::judgeRow(int row) {
  const int first = row * kColumns;
  const auto isMark = [&](int column) {
    const auto& c = cells_[static_cast<std::size_t>(first + column)].character;
    return c && c->code != ' ';
  };
  for (int start = 0; start < kColumns;) {
    int end = start;
    while (end < kColumns && isMark(end)) ++end;
    bool wording = false;
    // One character that is no line makes the whole run text: all three cells of "-A-" count, none
    // of "---".
    for (int column = start; column < end; ++column) {
      wording = wording || !lineLike(cells_[static_cast<std::size_t>(first + column)].character->code);
    }
    for (int column = start; column < end; ++column) {
      Cell& cell = cells_[static_cast<std::size_t>(first + column)];
      if (cell.text != wording) {
        cell.text = wording;
        changed_.push_back(first + column);
      }
    }
    if (end < kColumns) {
      Cell& blank = cells_[static_cast<std::size_t>(first + end)];
      if (blank.text) {  // a blank of one colour is as good drawn either way
        blank.text = false;
        changed_.push_back(first + end);
      }
    }
    start = end + 1;
  }
}

const std::vector<int>& GraphicsCells::update(const pc::Adapter& adapter) {
  changed_.clear();
  // forget() empties the copy, so the sizes differ and every cell is read again.
  const bool everything = memory_.size() != adapter.memorySize();
  if (!everything && adapter.generation() == generation_) return changed_;
  generation_ = adapter.generation();
  if (everything) memory_.assign(adapter.memorySize(), 0);
  std::array<bool, kRows> rowsChanged{};
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    // Starts as false on a full read, or cells of zero bytes would match the freshly zeroed copy
    // and be skipped.
    bool same = !everything;
    for (int line = 0; line < 8 && same; ++line) {
      const std::size_t at = rowBytes(cell, line);
      same = memory_[at] == adapter.read(at) && memory_[at + 1] == adapter.read(at + 1);
    }
    if (same) continue;
    for (int line = 0; line < 8; ++line) {
      const std::size_t at = rowBytes(cell, line);
      memory_[at] = adapter.read(at);
      memory_[at + 1] = adapter.read(at + 1);
    }
    readCell(adapter, cell);
    changed_.push_back(cell);
    rowsChanged[static_cast<std::size_t>(cell / kColumns)] = true;
  }
  for (int row = 0; row < kRows; ++row) {
    if (rowsChanged[static_cast<std::size_t>(row)]) judgeRow(row);
  }
  // A cell can be listed twice, once for its pixels and once by judgeRow.
  std::sort(changed_.begin(), changed_.end());
  changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
  return changed_;
}

}  // namespace host
