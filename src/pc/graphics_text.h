#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/adapter.h"

namespace pc {

// A rectangle of pixels of the graphics screen, both corners included.
struct PixelBox {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left || bottom < top; }
  void include(int x, int y);
  bool operator==(const PixelBox&) const = default;
};

// A word of stroke-font text on the graphics screen: its start point (the
// lower left of its first letter) and the pixels it covers.
struct StrokeText {
  std::string text;
  int x = 0;
  int y = 0;
  PixelBox box;
};

// What the graphics screen shows as text, kept beside its pixels for those
// who cannot see them: which character was drawn in each 8x8 character cell
// (by the BIOS's teletype or the graphics library's character text), and the
// stroke-font words the graphics library drew, and where.
//
// Each entry remembers the pixels it left on the screen. Whatever draws over
// it later (a line, a fill, a picture put over it, a clear) changes those
// pixels, and from then on the entry is gone: the text model needs no word
// from every drawing routine, only from those that draw text.
class GraphicsText {
 public:
  static constexpr int kRows = 25;

  explicit GraphicsText(const Adapter& colour) : screen_(colour) {}

  // A mode set: a screen of `columns` character cells a row (0 for a text mode,
  // where the adapter's memory is the text) and nothing on it.
  void reset(int columns);
  int columns() const { return columns_; }

  // `character` was drawn in the cell at (row, column), counted from 0, in
  // ink that shows on its paper; code 0 says the cell holds no character.
  void noteCharacter(int row, int column, std::uint8_t character);
  // The screen moved up by one character row and the bottom row is blank.
  void scrollUp();

  // The character the cell shows, 0 where none does (none was drawn, or
  // something has been drawn over it since).
  std::uint8_t characterAt(int row, int column) const;

  // Stroke text was drawn at (x, y), its ink inside `box`.
  void noteStrokeText(std::string text, int x, int y, PixelBox box);
  // The stroke words the screen still shows, in the order they were drawn.
  std::vector<StrokeText> strokeTexts() const;

  // Forgets every entry that something has been drawn over since (a screen
  // shows an entry again when its pixels come back, as after a picture put
  // twice by exclusive or; this makes the loss final, to keep the lists short).
  void forgetDrawnOver();
  // A word of stroke text drawn over or across earlier words: those under
  // `box` keep their place and take their pixels as they are now.
  void keepWordsUnder(const PixelBox& box);

 private:
  using CellPixels = std::array<std::uint8_t, 16>;
  struct Cell {
    std::uint8_t character = 0;
    CellPixels pixels{};
  };
  struct Word {
    StrokeText text;
    std::vector<std::uint8_t> pixels;
  };

  CellPixels cellPixels(int row, int column) const;
  std::vector<std::uint8_t> boxPixels(const PixelBox& box) const;
  bool cellHolds(const Cell& cell, int row, int column) const;
  Cell& cell(int row, int column) { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
  const Cell& cell(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }

  const Adapter& screen_;
  int columns_ = 0;
  std::vector<Cell> cells_;
  std::vector<Word> words_;
};

}  // namespace pc
