/*
 * Builds terminal frames from the adapter's screen and works out the bytes that take a terminal
 * from one frame to the next. composeFrame makes the cells, and frameUpdate compares them with the
 * frame shown before and writes moves, styles and glyphs only where they differ. The colour
 * helpers reduce a 24-bit colour to what the terminal's depth allows. Frame columns are always 80
 * to a row; on double-width lines the functions that place the cursor halve them.
 */
#include "host/terminal/terminal_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/render/cell_look.h"
#include "host/render/screen_cells.h"
#include "pc/codepage437.h"

namespace host {

namespace {

void textCell(TerminalCell& cell, const TextCell& text, bool blinkVisible, Charset charset) {
  cell = TerminalCell{};
  cell.foreground = text.look.ink;
  cell.background = text.look.paper;
  cell.underline = text.look.underline;
  // A character hidden by the blink leaves a blank that keeps its colours and underline.
  if (!text.showsCharacter(blinkVisible)) return;
  Glyph glyph = glyphOf(text.code, charset);
  cell.glyph = std::move(glyph.bytes);
  // Ink on ink: the whole cell shows in the foreground colour.
  if (glyph.inverse) cell.background = cell.foreground;
}


// The xterm 256-colour index nearest to a colour: the 16 basic ones first for exact matches.
int nearest256(std::uint32_t rgb) {
  const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF), b = static_cast<int>(rgb & 0xFF);
  for (int i = 0; i < 16; ++i) {
    if (kColourPalette[static_cast<std::size_t>(i)] == rgb) {
      // The CGA order (blue first) to the ANSI order (red first).
      static constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
      return kAnsi[i];
    }
  }
  // The 6x6x6 cube and the 24 greys: whichever comes nearer.
  static constexpr int kCube[6] = {0, 95, 135, 175, 215, 255};
  // The limits lie halfway between the cube's levels: 48 between 0 and 95, 115 between 95 and 135,
  // then steps of 40. A value of 180 gives (180 - 35) / 40 = 3, which is level 175.
  const auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  const int cr = kCube[level(r)], cg = kCube[level(g)], cb = kCube[level(b)];
  // The greys run from 8 to 238 in tens, and the 5 rounds to the nearest. An average of 100 gives
  // (92 + 5) / 10 = 9, the grey 98.
  const int grey = std::clamp(((r + g + b) / 3 - 8 + 5) / 10, 0, 23);
  const int gv = 8 + 10 * grey;
  const auto distance = [&](int x, int y, int z) { return (x - r) * (x - r) + (y - g) * (y - g) + (z - b) * (z - b); };
  // A tie goes to the cube. For (100, 100, 100) the cube offers 95 at a squared distance of 75 and
  // the grey 98 is at 12, so the result is 232 + 9 = 241.
  if (distance(gv, gv, gv) < distance(cr, cg, cb)) return 232 + grey;
  return 16 + 36 * level(r) + 6 * level(g) + level(b);
}

// The 16 ANSI colours: the CGA colours are the same sixteen.
int nearest16(std::uint32_t rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t c = kColourPalette[static_cast<std::size_t>(i)];
    const long dr = static_cast<long>(c >> 16 & 0xFF) - static_cast<long>(rgb >> 16 & 0xFF);
    const long dg = static_cast<long>(c >> 8 & 0xFF) - static_cast<long>(rgb >> 8 & 0xFF);
    const long db = static_cast<long>(c & 0xFF) - static_cast<long>(rgb & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    // A negative bestDistance means nothing has been compared yet; on equal distances the lower
    // palette index stays.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  static constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return kAnsi[best];
}

}  // namespace

ColourDepth colourDepthFromEnvironment(const char* colorterm, const char* term) {
  // COLORTERM is asked first because a terminal with 24-bit colour often still has a TERM that
  // says 256. Either variable may be null when it is not set.
  if (colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return ColourDepth::TrueColour;
  }
  if (term != nullptr && std::strstr(term, "256") != nullptr) return ColourDepth::Colours256;
  return ColourDepth::Colours16;
}

std::string colourParameters(std::uint32_t rgb, bool foreground, ColourDepth depth) {
  char text[32];
  switch (depth) {
    case ColourDepth::TrueColour:
      std::snprintf(text, sizeof text, "%d;2;%u;%u;%u", foreground ? 38 : 48, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF,
                    rgb & 0xFF);
      break;
    case ColourDepth::Colours256:
      std::snprintf(text, sizeof text, "%d;5;%d", foreground ? 38 : 48, nearest256(rgb));
      break;
    case ColourDepth::Colours16: {
      const int ansi = nearest16(rgb);
      // The bright colours have a range of their own: index 9 gives 90 + 1 = 91 as foreground and
      // 101 as background, index 1 gives 31 and 41.
      const int base = foreground ? (ansi < 8 ? 30 : 90) : (ansi < 8 ? 40 : 100);
      std::snprintf(text, sizeof text, "%d", base + ansi % 8);
      break;
    }
  }
  return text;
}

TerminalFrame composeFrame(const pc::Adapter& adapter, bool blinkVisible,
                           const std::vector<TerminalCell>* graphicsCells, Charset charset, bool doubleWidth) {
  TerminalFrame frame;
  // Without an adapter, or for graphics without cells, the frame stays blank with its cursor
  // hidden.
  if (!adapter.present()) return frame;
  if (adapter.kind() == pc::AdapterKind::Colour && pc::modeInfo(adapter.mode()).graphics) {
    if (graphicsCells != nullptr) frame.cells = *graphicsCells;
    return frame;
  }
  const TextScreen screen = readTextScreen(adapter);
  const int columns = screen.columns;
  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int column = 0; column < columns; ++column) {
      TerminalCell cell;
      textCell(cell, screen.at(row, column), blinkVisible, charset);
      // The character goes into the even column and a blank of the same background into the odd
      // one. On double-width lines frameUpdate passes over the odd column, so the same frame
      // layout serves both ways of drawing.
      if (columns == 40) {
        frame.at(row, 2 * column) = cell;
        cell.glyph.assign(1, ' ');
        cell.underline = false;
        frame.at(row, 2 * column + 1) = cell;
      } else {
        frame.at(row, column) = cell;
      }
    }
  }
  const TextCursor& cursor = screen.cursor;
  frame.cursorShown = cursor.shown;
  frame.cursorRow = cursor.row;
  frame.cursorColumn = cursor.column * (columns == 40 ? 2 : 1);
  // A cursor that starts in the upper half of the cell is a block to the terminal.
  frame.blockCursor = cursor.startLine < (screen.mono ? 7 : 4);
  frame.doubleWidth = doubleWidth && columns == 40;
  return frame;
}

std::string moveTo(int row, int column) {
  char move[48];
  std::snprintf(move, sizeof move, "\x1B[%d;%dH", row + 1, column + 1);
  return move;
}

std::string cursorPlacement(const TerminalFrame& frame, FrameOrigin origin) {
  // With the origin at column 10 and the cursor at frame column 6, double-width lines put it at 5
  // + 3 = 8.
  const int step = frame.doubleWidth ? 2 : 1;
  return moveTo(origin.row + frame.cursorRow, origin.column / step + frame.cursorColumn / step);
}

std::string singleWidthLines(FrameOrigin origin) {
  std::string out;
  // The sequence acts on the line the cursor is on, so each row has to be visited.
  for (int row = 0; row < TerminalFrame::kRows; ++row) out += moveTo(origin.row + row, 0) + "\x1B#5";
  return out;
}

bool lastRowEmpty(const TerminalFrame& frame) {
  constexpr int kLast = TerminalFrame::kRows - 1;
  if (frame.cursorShown && frame.cursorRow == kLast) return false;
  const std::uint32_t background = frame.at(kLast, 0).background;
  for (int column = 0; column < TerminalFrame::kColumns; ++column) {
    const TerminalCell& cell = frame.at(kLast, column);
    // The foreground is not compared, since a blank without underline shows none of it.
    if (cell.glyph != " " || cell.underline || cell.background != background) return false;
  }
  return true;
}

bool wholeScreenChanges(const TerminalFrame& before, const TerminalFrame& after) {
  if (before.doubleWidth != after.doubleWidth || before.rows != after.rows) return true;
  std::size_t changed = 0;
  // Both frames must hold the same number of cells, as the index runs over the second one and
  // reads the first unchecked.
  for (std::size_t i = 0; i < after.cells.size(); ++i) changed += before.cells[i] == after.cells[i] ? 0 : 1;
  // Of 2000 cells, 500 changed ones are still redrawn singly; 501 count as the whole screen.
  return changed * 4 > after.cells.size();
}

std::string frameUpdate(const TerminalFrame* before, const TerminalFrame& after, ColourDepth depth,
                        FrameOrigin origin) {
  std::string out;
  // A change of line width makes the old cells useless for comparing, so everything is drawn
  // again, after the lines have been made single-width if they were double.
  if (before != nullptr && before->doubleWidth != after.doubleWidth) {
    if (before->doubleWidth) out += singleWidthLines(origin);
    before = nullptr;
  }
  // Rows outside the earlier frame were never drawn, so its cells there say nothing about the
  // terminal.
  if (before != nullptr && before->rows != after.rows) before = nullptr;
  if (before == nullptr && after.doubleWidth) {
    for (int row = 0; row < after.rows; ++row) out += moveTo(origin.row + row, 0) + "\x1B#6";
  }
  // On a double-width line the terminal counts columns in double-width characters.
  const int step = after.doubleWidth ? 2 : 1;
  const int left = origin.column / step;
  std::uint32_t foreground = 0xFFFFFFFF;
  std::uint32_t background = 0xFFFFFFFF;
  bool underline = false;
  // Nothing is assumed about the style the terminal was left in: the first cell written sends its
  // underline and both colours.
  bool styleKnown = false;
  int cursorRow = -1, cursorColumn = -1;
  for (int row = 0; row < after.rows; ++row) {
    for (int column = 0; column < TerminalFrame::kColumns; column += step) {
      const TerminalCell& cell = after.at(row, column);
      if (before != nullptr && before->at(row, column) == cell) continue;
      const int screenColumn = left + column / step;
      // The move is left out when the last glyph already took the cursor here, so a run of changed
      // cells needs one move only. This relies on each glyph advancing the cursor by exactly one
      // column of the line.
      if (row != cursorRow || screenColumn != cursorColumn) out += moveTo(origin.row + row, screenColumn);
      if (!styleKnown || cell.foreground != foreground || cell.background != background ||
          cell.underline != underline) {
        // The underline on its own: both colours in 24 bits are ten parameters,
        // as many as mlterm takes in one sequence (it ignores a longer one).
        if (!styleKnown || cell.underline != underline) out += cell.underline ? "\x1B[4m" : "\x1B[24m";
        std::string parameters;
        const auto add = [&parameters](const std::string& p) { parameters += (parameters.empty() ? "" : ";") + p; };
        if (!styleKnown || cell.foreground != foreground) add(colourParameters(cell.foreground, true, depth));
        if (!styleKnown || cell.background != background) add(colourParameters(cell.background, false, depth));
        if (!parameters.empty()) out += "\x1B[" + parameters + "m";
        foreground = cell.foreground;
        background = cell.background;
        underline = cell.underline;
        styleKnown = true;
      }
      out += cell.glyph;
      cursorRow = row;
      cursorColumn = screenColumn + 1;
    }
  }
  const bool cursorChanged = before == nullptr || before->cursorShown != after.cursorShown ||
                             before->cursorRow != after.cursorRow || before->cursorColumn != after.cursorColumn ||
                             before->blockCursor != after.blockCursor;
  // Any bytes written above may have moved the cursor, so a shown cursor is placed again even when
  // it did not change itself. A hidden one needs nothing unless it was shown before.
  if (cursorChanged || !out.empty()) {
    if (after.cursorShown) {
      char shape[32];
      // Shape 2 is a steady block and 4 a steady underline.
      std::snprintf(shape, sizeof shape, "\x1B[%d q\x1B[?25h", after.blockCursor ? 2 : 4);
      out += cursorPlacement(after, origin) + shape;
    } else if (cursorChanged) {
      out += "\x1B[?25l";
    }
  }
  return out;
}

}  // namespace host
