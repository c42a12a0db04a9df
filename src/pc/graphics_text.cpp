/*
 * Tells which text is still visible by comparing screen memory with a copy of the pixels taken
 * when the text was noted. noteCharacter() and noteStrokeText() take that copy, so the drawing
 * must already be in screen memory when they are called. characterAt() and strokeTexts() compare
 * afresh at each call and change nothing.
 */
#include "pc/graphics_text.h"

#include <algorithm>

#include "pc/cga_pixels.h"

namespace pc {

void PixelBox::include(int x, int y) {
  // An empty box has no corners to widen: a first point at (100, 50) would otherwise stretch the
  // default box from (0, 0).
  if (empty()) {
    left = right = x;
    top = bottom = y;
    return;
  }
  left = std::min(left, x);
  right = std::max(right, x);
  top = std::min(top, y);
  bottom = std::max(bottom, y);
}

void GraphicsText::reset(int columns) {
  columns_ = columns;
  cells_.assign(static_cast<std::size_t>(kRows * columns), Cell{});
  words_.clear();
}

GraphicsText::CellPixels GraphicsText::cellPixels(int row, int column) const {
  // A pixel row holds 80 bytes, so a cell is 80 / columns bytes wide.
  const int bytesWide = 80 / columns_;
  // With 80 columns only 8 of the 16 bytes are filled; the rest stay zero, so whole arrays still
  // compare correctly.
  CellPixels pixels{};
  std::size_t i = 0;
  for (int line = 0; line < 8; ++line) {
    const int y = row * 8 + line;
    for (int b = 0; b < bytesWide; ++b) {
      pixels[i++] = screen_.read(static_cast<std::size_t>((y & 1) * 0x2000 + (y >> 1) * 80 + column * bytesWide + b));
    }
  }
  return pixels;
}

void GraphicsText::noteCharacter(int row, int column, std::uint8_t character) {
  if (row < 0 || row >= kRows || column < 0 || column >= columns_) return;
  Cell& c = cell(row, column);
  c.character = character;
  c.pixels = cellPixels(row, column);
}

void GraphicsText::scrollUp() {
  if (columns_ == 0) return;
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), Cell{});
  // Cells move with their saved pixels, but a word's box would still name its old place.
  words_.clear();
}

bool GraphicsText::cellHolds(const Cell& c, int row, int column) const {
  return c.character != 0 && c.pixels == cellPixels(row, column);
}

std::uint8_t GraphicsText::characterAt(int row, int column) const {
  if (row < 0 || row >= kRows || column < 0 || column >= columns_) return 0;
  const Cell& c = cell(row, column);
  return cellHolds(c, row, column) ? c.character : 0;
}

std::vector<std::uint8_t> GraphicsText::boxPixels(const PixelBox& box) const {
  std::vector<std::uint8_t> pixels;
  if (box.empty()) return pixels;
  pixels.reserve(static_cast<std::size_t>((box.right - box.left + 1) * (box.bottom - box.top + 1)));
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) pixels.push_back(static_cast<std::uint8_t>(cga::readPixel(screen_, x, y)));
  }
  return pixels;
}

void GraphicsText::noteStrokeText(std::string text, int x, int y, PixelBox box) {
  if (text.empty() || box.empty()) return;
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  box.right = std::min(box.right, cga::kWidth - 1);
  box.bottom = std::min(box.bottom, cga::kHeight - 1);
  // A box wholly off the screen has its corners crossed by the clipping and is dropped here.
  if (box.empty()) return;
  Word word{{std::move(text), x, y, box}, {}};
  word.pixels = boxPixels(box);
  words_.push_back(std::move(word));
}

std::vector<StrokeText> GraphicsText::strokeTexts() const {
  std::vector<StrokeText> shown;
  for (const Word& w : words_) {
    if (w.pixels == boxPixels(w.text.box)) shown.push_back(w.text);
  }
  return shown;
}

void GraphicsText::forgetDrawnOver() {
  std::erase_if(words_, [&](const Word& w) { return w.pixels != boxPixels(w.text.box); });
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < columns_; ++column) {
      Cell& c = cell(row, column);
      if (!cellHolds(c, row, column)) c.character = 0;
    }
  }
}

void GraphicsText::keepWordsUnder(const PixelBox& box) {
  for (Word& w : words_) {
    const PixelBox& b = w.text.box;
    const bool meets = b.left <= box.right && box.left <= b.right && b.top <= box.bottom && box.top <= b.bottom;
    // This would also bring back a word already drawn over, so forgetDrawnOver() belongs before
    // the new drawing.
    if (meets) w.pixels = boxPixels(b);
  }
}

}  // namespace pc
