#pragma once

#include <cstdint>
#include <vector>

#include "host/render/cell_look.h"
#include "pc/adapter.h"

namespace host {

// What one character cell of a text screen shows: its character and how it looks.
struct TextCell {
  std::uint8_t code = ' ';
  CellLook look;
  // Whether the character's shape shows in this blink phase (its paper always does).
  bool showsCharacter(bool blinkVisible) const { return !look.blank && (!look.blinks || blinkVisible); }
  bool operator==(const TextCell&) const = default;
};

// The cursor as the display shows it: in which cell, on which scan lines of
// it (start and end as programmed; an end above the start wraps round the
// cell), blinking with the blink phase.
struct TextCursor {
  bool shown = false;
  int row = 0;
  int column = 0;
  int startLine = 0;
  int endLine = 0;
  bool operator==(const TextCursor&) const = default;
};

// A text screen as its cells: the page the adapter displays, read through the
// adapter's attribute rules (monochrome or colour) and its cursor. Every host
// that shows text takes it from here: the pixel renderer draws it, the
// terminal writes it as terminal cells.
struct TextScreen {
  static constexpr int kRows = 25;
  bool mono = true;
  int columns = 80;
  std::vector<TextCell> cells;  // kRows * columns, row after row
  TextCursor cursor;

  const TextCell& at(int row, int column) const { return cells[static_cast<std::size_t>(row * columns + column)]; }
  // Whether anything on it changes with the blink phase: a character that
  // blinks, or the cursor (unless the host draws a cursor of its own).
  bool blinks(bool countCursor = true) const;
};

// The text screen of an adapter in a text mode, its monochrome attributes in
// `monitor`'s colours. An adapter that is not fitted shows blank cells and no cursor.
TextScreen readTextScreen(const pc::Adapter& adapter, const MonitorColours& monitor = {});
// The same into a screen read before, keeping its memory: a host that reads
// the screen at every change allocates nothing.
void readTextScreen(const pc::Adapter& adapter, const MonitorColours& monitor, TextScreen& screen);

// One cell of the page from its two bytes, through the adapter's attribute rules.
TextCell textCell(bool mono, std::uint8_t code, std::uint8_t attribute, const MonitorColours& monitor = {});
// The cursor of a text screen of `columns` a row, as the adapter shows it.
TextCursor readTextCursor(const pc::Adapter& adapter, int columns);
// The bytes of the page the adapter shows, character and attribute of each of
// its first `cells` cells; 0xFF when it is not fitted.
void readPageBytes(const pc::Adapter& adapter, int cells, std::vector<std::uint8_t>& bytes);

// Whether what `adapter` shows changes with the blink phase (never in graphics
// modes); the cursor counts when `countCursor`.
bool screenBlinks(const pc::Adapter& adapter, bool countCursor = true);

}  // namespace host
