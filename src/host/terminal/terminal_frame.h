#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/glyphs.h"
#include "pc/adapter.h"

namespace host {

enum class ColourDepth { Colours16, Colours256, TrueColour };

// The colours a terminal can show, from COLORTERM and TERM.
ColourDepth colourDepthFromEnvironment(const char* colorterm, const char* term);

struct TerminalCell {
  std::string glyph = " ";  // UTF-8
  std::uint32_t foreground = 0xAAAAAA;
  std::uint32_t background = 0x000000;
  bool underline = false;
  bool operator==(const TerminalCell&) const = default;
};

// 80 columns by 25 rows of terminal cells, and where the cursor shows.
struct TerminalFrame {
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  std::vector<TerminalCell> cells = std::vector<TerminalCell>(kColumns * kRows);
  bool cursorShown = false;
  int cursorRow = 0;
  int cursorColumn = 0;
  bool blockCursor = false;
  // 40-column text written on lines of double-width characters: the
  // character of an even column fills it and the odd column after it.
  bool doubleWidth = false;
  // The rows drawn: all of them, or all but the last in a terminal one row
  // short when that row is empty (lastRowEmpty).
  int rows = kRows;

  TerminalCell& at(int row, int column) { return cells[static_cast<std::size_t>(row * kColumns + column)]; }
  const TerminalCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * kColumns + column)];
  }
};

// What the adapter shows, as terminal cells. Blinking cells show only in the
// blink's visible phase. 40-column text and graphics take two terminal
// columns a cell (40-column text on double-width lines when `doubleWidth`
// asks for them); a graphics screen's cells are `graphicsCells` (80x25).
TerminalFrame composeFrame(const pc::Adapter& adapter, bool blinkVisible,
                           const std::vector<TerminalCell>* graphicsCells, Charset charset = Charset::Utf8,
                           bool doubleWidth = false);

// Whether the frame's last row holds nothing but blanks of one colour, with
// no cursor on it: then a terminal of 24 rows shows all there is.
bool lastRowEmpty(const TerminalFrame& frame);

// Where the frame's top left cell is on the terminal, counted from 0. The
// column is even, so that double-width characters fall on the frame's columns.
struct FrameOrigin {
  int row = 0;
  int column = 0;
  bool operator==(const FrameOrigin&) const = default;
};

// The bytes that turn what the terminal shows from `before` (nothing: all of
// it) into `after`, with the frame's top left at `origin`.
std::string frameUpdate(const TerminalFrame* before, const TerminalFrame& after, ColourDepth depth,
                        FrameOrigin origin = {});

// Whether going from `before` to `after` changes the whole screen (more than
// a quarter of its cells, as the notice after the monochrome title does, or
// single-width lines to double-width ones): then the
// terminal is cleared first, as redrawing the changed cells alone leaves
// whatever a font drew beyond its cells (big letters in an outline font).
bool wholeScreenChanges(const TerminalFrame& before, const TerminalFrame& after);

// Takes the cursor to a row and column of the terminal, counted from 0.
std::string moveTo(int row, int column);

// Takes the cursor to where the frame shows it.
std::string cursorPlacement(const TerminalFrame& frame, FrameOrigin origin);

// Makes the frame's lines single-width again (after double-width ones).
std::string singleWidthLines(FrameOrigin origin);

// The SGR parameters for a colour in the terminal's depth ("38;2;r;g;b", "38;5;n" or "97").
std::string colourParameters(std::uint32_t rgb, bool foreground, ColourDepth depth);

}  // namespace host
