/*
 * Gathers the shown picture as rows of one byte per cell in the PC's character set, from text
 * cells or from noted graphics text, and converts them for speech only at the end. Words are
 * placed by column before that conversion, because one character can take several bytes in UTF-8
 * and byte positions would then no longer match columns.
 */
#include "host/reader/screen_text.h"

#include <algorithm>

#include "host/render/screen_cells.h"
#include "pc/codepage437.h"

namespace host {

namespace {

constexpr int kRows = 25;

using CodeRow = std::string;  // characters of the PC's set

// Frames turn into spaces before trimming, so a row holding only a border becomes empty, while
// gaps inside a row keep their width.
std::string spoken(const CodeRow& row) {
  std::string text;
  for (const char c : row) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code == 0 || code == ' ' || isBoxOrBlock(code)) {
      text += ' ';
    } else {
      pc::appendCodePage437(text, code);
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string{} : text.substr(first);
}

std::vector<CodeRow> textModeRows(const pc::Adapter& adapter) {
  const TextScreen screen = readTextScreen(adapter);
  std::vector<CodeRow> rows(kRows, CodeRow(static_cast<std::size_t>(screen.columns), ' '));
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const TextCell& cell = screen.at(row, column);
      if (!cell.look.blank) rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = static_cast<char>(cell.code);
    }
  }
  return rows;
}

// A word goes where it stands when those cells are free, else after what the row holds.
void placeWord(CodeRow& row, std::size_t column, const std::string& word) {
  const std::size_t end = column + word.size();
  // Growing the row first keeps the range tested below inside it, even for a word that runs past
  // the last column.
  if (end > row.size()) row.resize(end, ' ');
  const bool free = std::all_of(row.begin() + static_cast<std::ptrdiff_t>(column),
                                row.begin() + static_cast<std::ptrdiff_t>(end), [](char c) { return c == ' ' || c == 0; });
  if (free) {
    std::copy(word.begin(), word.end(), row.begin() + static_cast<std::ptrdiff_t>(column));
    return;
  }
  // Overlapping text is kept whole by appending it, so a row can end up longer than the screen is
  // wide.
  row += ' ';
  row += word;
}

std::vector<CodeRow> graphicsRows(const pc::GraphicsText& text) {
  const int columns = text.columns();
  std::vector<CodeRow> rows(kRows, CodeRow(static_cast<std::size_t>(columns), ' '));
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::uint8_t code = text.characterAt(row, column);
      if (code != 0) rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = static_cast<char>(code);
    }
  }
  const int pixelsWide = 320 / std::max(columns, 1);
  // Characters are already in place, so a word landing on one moves to its row's end. The box's
  // vertical middle picks the row: top 60 and bottom 76 give 68, and 68 / 8 is row 8.
  for (const pc::StrokeText& word : text.strokeTexts()) {
    const int row = std::clamp((word.box.top + word.box.bottom) / 2 / 8, 0, kRows - 1);
    const int column = std::clamp(word.box.left / pixelsWide, 0, columns);
    placeWord(rows[static_cast<std::size_t>(row)], static_cast<std::size_t>(column), word.text);
  }
  return rows;
}

}  // namespace

bool isBoxOrBlock(std::uint8_t code) {
  // The lines, shades and blocks, the small square and the thick bar that ends the status line.
  return (code >= 0xB0 && code <= 0xDF) || code == 0xFE || code == 0x16;
}

std::vector<std::string> screenRows(const pc::Machine& machine) {
  const pc::Adapter& shown = machine.shownAdapter();
  std::vector<CodeRow> rows;
  if (!shown.present()) {
    // Without an adapter there are still 25 rows, all empty, so the row count stays the same.
    rows.assign(kRows, CodeRow{});
  } else if (pc::modeInfo(shown.mode()).graphics) {
    rows = graphicsRows(machine.video().graphicsText());
  } else {
    rows = textModeRows(shown);
  }
  std::vector<std::string> spokenRows;
  spokenRows.reserve(rows.size());
  for (const CodeRow& row : rows) spokenRows.push_back(spoken(row));
  return spokenRows;
}

}  // namespace host
