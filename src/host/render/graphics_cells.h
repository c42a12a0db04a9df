#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/adapter.h"
#include "pc/screen.h"

namespace host {

// The pixels of one half of a cell of the 320x200 screen: 4 wide and 8 high,
// each a colour 0-3, two bits a pixel, row after row from the top left (the
// top left pixel in bits 63-62). A terminal shows each half as one of its cells.
using CellPixels = std::uint64_t;

inline int pixelAt(CellPixels pixels, int x, int y) {
  return static_cast<int>(pixels >> (2 * (31 - (y * 4 + x))) & 3);
}

// The cell model of the 320x200 screen: 40x25 cells of 8x8 pixels, each read
// again only when its pixels changed (and none looked at while the adapter's
// generation stands still): the character of the font it shows, if any,
// whether that counts as text, and the pixels of its two halves.
class GraphicsCells {
 public:
  static constexpr int kColumns = 40;
  static constexpr int kRows = 25;

  struct Cell {
    std::optional<pc::CellCharacter> character;
    // Shown as its character. A cell that only looks like one (the frame's
    // bottom edge reads as "_") does not count: a character is text when it
    // stands in a row of characters that holds one that is not a line or a
    // block ("--" and a triangle mark the right answer).
    bool text = false;
    std::array<CellPixels, 2> halves{};
  };

  // Reads the adapter's pixels; the cells (row * 40 + column) whose pixels or
  // whose standing as text changed since the last call: all of them the first
  // time and after forget().
  const std::vector<int>& update(const pc::Adapter& adapter);
  const Cell& at(int cell) const { return cells_[static_cast<std::size_t>(cell)]; }
  void forget() { memory_.clear(); }

 private:
  void readCell(const pc::Adapter& adapter, int cell);
  void judgeRow(int row);

  std::vector<std::uint8_t> memory_;  // the pixel bytes as last read
  std::uint64_t generation_ = 0;      // the adapter's, as last read
  std::vector<Cell> cells_ = std::vector<Cell>(kColumns * kRows);
  std::vector<int> changed_;
};

}  // namespace host
