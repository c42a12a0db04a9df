// The cell model of a text screen, that every host that shows text takes the
// cursor and the blink from it, and the watch that says when to draw again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/render/screen_cells.h"
#include "host/render/screen_renderer.h"
#include "host/render/screen_watch.h"
#ifdef KWIZZO_WITH_TERMINAL
#include "host/terminal/terminal_frame.h"
#endif
#include "pc/adapter.h"
#include "pc/screen.h"

namespace {

// A cursor set on an adapter and what the readers of the screen must make of it. `row` and
// `column` are compared only when `shown` is true; in the other cases they just say where the cell
// number falls.
struct CursorCase {
  std::string what;
  pc::AdapterKind kind;
  std::uint8_t mode;
  std::uint16_t cell;
  // `startLine` is the raw register value: its low five bits are the line, and 0x20 switches the
  // cursor off.
  std::uint8_t startLine, endLine;
  bool hidden;
  bool shown;
  int row, column;
};

// Sends the same cursor states through readTextScreen, the renderer, the read-back and, where it
// is built in, the terminal, so that a rule changed in one of them alone fails here.
TEST(ScreenCells, TheCursorRuleIsTheSameForTheModelTheRendererAndTheTerminal) {
  using pc::AdapterKind;
  // A cell number is row times columns plus column: 3 * 40 + 6 is row 3, column 6, and 25 * 80 is
  // the first cell below the last row.
  const CursorCase cases[] = {
      {"monochrome, as the BIOS leaves it", AdapterKind::Mono, 7, 2, 11, 12, false, true, 0, 2},
      {"monochrome, hidden", AdapterKind::Mono, 7, 2, 11, 12, true, false, 0, 2},
      {"the start register's off setting", AdapterKind::Mono, 7, 2, 0x20 | 11, 12, false, false, 0, 2},
      {"the last cell", AdapterKind::Mono, 7, 25 * 80 - 1, 11, 12, false, true, 24, 79},
      {"past the screen", AdapterKind::Mono, 7, 25 * 80, 11, 12, false, false, 25, 0},
      {"40 columns, row and column", AdapterKind::Colour, 1, 3 * 40 + 6, 6, 7, false, true, 3, 6},
      {"40 columns, past the screen", AdapterKind::Colour, 1, 25 * 40, 6, 7, false, false, 25, 0},
      {"80 columns, a block", AdapterKind::Colour, 3, 81, 0, 7, false, true, 1, 1},
  };
  for (const CursorCase& c : cases) {
    pc::Adapter adapter(c.kind, true);
    adapter.setMode(c.mode);
    // Blank cells in a plain attribute leave the cursor as the one thing that can blink; the
    // checks on blinks() and on the two phases count on that.
    adapter.fill(0x0720);
    adapter.setCursorCell(c.cell);
    adapter.setCursorLines(c.startLine, c.endLine);
    adapter.setCursorHidden(c.hidden);
    const host::TextScreen screen = host::readTextScreen(adapter);
    EXPECT_EQ(screen.cursor.shown, c.shown) << c.what;
    EXPECT_EQ(screen.cursor.startLine, c.startLine & 0x1F) << c.what;
    if (c.shown) {
      EXPECT_EQ(std::pair(screen.cursor.row, screen.cursor.column), std::pair(c.row, c.column)) << c.what;
    }
    EXPECT_EQ(screen.blinks(), c.shown) << c.what << ": nothing else on it blinks";

    // The renderer draws it, in the visible phase only, on its lines.
    const int cellWidth = c.kind == AdapterKind::Mono ? 9 : 8;
    const int cellHeight = c.kind == AdapterKind::Mono ? 14 : 8;
    const host::Image image = host::renderScreen(adapter);
    const host::Image dark = host::renderScreen(adapter, {.blinkVisible = false});
    if (c.shown) {
      // The cursor's first line, two pixels into the cell: for cell 2 of the monochrome screen x =
      // 2 * 9 + 2 = 20 and y = 11. The cell is blank, so only the cursor lights this pixel and it
      // must be black in the hidden phase.
      const int x = c.column * cellWidth + 2, y = c.row * cellHeight + (c.startLine & 0x1F);
      EXPECT_NE(image.rgbAt(x, y), 0u) << c.what << ": the renderer shows it";
      EXPECT_EQ(dark.rgbAt(x, y), 0u) << c.what << ": and blinks it";
    } else {
      // With no cursor and no blinking cell the phase makes no difference, so the two pictures
      // must match in full.
      EXPECT_EQ(image, dark) << c.what << ": the renderer shows no cursor";
    }
#ifdef KWIZZO_WITH_TERMINAL
    // The terminal puts its own cursor there.
    const host::TerminalFrame frame = host::composeFrame(adapter, true, nullptr);
    EXPECT_EQ(frame.cursorShown, c.shown) << c.what << ": the terminal";
    if (c.shown) {
      EXPECT_EQ(frame.cursorRow, c.row) << c.what;
      // In mode 1 a cell is expected to take two terminal columns, so column 6 stands at 12.
      EXPECT_EQ(frame.cursorColumn, c.mode == 1 ? 2 * c.column : c.column) << c.what;
    }
#endif
    // And the trace's reading of the screen.
    EXPECT_EQ(pc::readScreen(adapter).cursorShown, c.shown) << c.what << ": the screen read back";
  }
}

TEST(ScreenCells, CellsAreThePageOnViewThroughTheAdaptersAttributes) {
  pc::Adapter colour(pc::AdapterKind::Colour, true);
  colour.setMode(1);
  // A 40-column page fills 2000 bytes and the pages start 2048 apart, so page 2 starts at 4096 and
  // the A goes to 4096 + 86.
  colour.setDisplayStart(2 * 2048);  // page 2
  colour.writeWord(2 * 2048 + 2 * (40 + 3), 0x9E41);  // a blinking yellow A on blue, row 1 column 3
  colour.writeWord(0, 0x0742);                        // on page 0: not on view
  colour.setCursorHidden(true);
  const host::TextScreen screen = host::readTextScreen(colour);
  // These two stop the test on a wrong grid, before at() reads cells from it.
  ASSERT_EQ(screen.columns, 40);
  ASSERT_EQ(screen.cells.size(), 40u * 25u);
  EXPECT_FALSE(screen.mono);
  const host::TextCell& a = screen.at(1, 3);
  EXPECT_EQ(a.code, 'A');
  EXPECT_EQ(a.look.ink, 0xFFFF55u);
  EXPECT_EQ(a.look.paper, 0x0000AAu);
  EXPECT_TRUE(a.look.blinks);
  EXPECT_TRUE(a.showsCharacter(true));
  EXPECT_FALSE(a.showsCharacter(false));
  EXPECT_EQ(screen.at(0, 0).code, 0) << "page 0's B is not on view";
  EXPECT_TRUE(screen.blinks());

  pc::Adapter mono(pc::AdapterKind::Mono, true);
  mono.fill(0x0720);
  mono.setCursorHidden(true);
  mono.writeWord(0, 0x8041);  // blink on a blank attribute: nothing shows, nothing blinks
  mono.writeWord(2, 0x0142);  // underlined
  const host::MonitorColours amber{0xAA7500, 0xFFB000};
  const host::TextScreen monoScreen = host::readTextScreen(mono, amber);
  EXPECT_FALSE(monoScreen.at(0, 0).showsCharacter(true));
  EXPECT_FALSE(monoScreen.blinks());
  EXPECT_TRUE(monoScreen.at(0, 1).look.underline);
  // Attribute 01 has no bright bit, so the first of the two amber colours is expected.
  EXPECT_EQ(monoScreen.at(0, 1).look.ink, 0xAA7500u) << "in the monitor's colours";
  // 0x87 is 0x07 with the blink bit: this character shows, so now the blink counts, in the cells
  // and in screenBlinks alike.
  mono.writeWord(4, 0x8743);
  EXPECT_TRUE(host::readTextScreen(mono).blinks());
  EXPECT_TRUE(host::screenBlinks(mono));

  pc::Adapter missing(pc::AdapterKind::Mono, false);
  const host::TextScreen none = host::readTextScreen(missing);
  EXPECT_FALSE(none.cursor.shown);
  EXPECT_FALSE(none.blinks());
  EXPECT_FALSE(none.at(0, 0).showsCharacter(true));

  pc::Adapter graphics(pc::AdapterKind::Colour, true);
  graphics.setMode(4);
  // Taken for text, these bytes would be attributes with the blink bit set.
  graphics.fill(0xFFFF);
  EXPECT_FALSE(host::screenBlinks(graphics)) << "the graphics screens never blink";
}

// What the hosts ask at every change, from the attribute bytes alone: the
// same answer as the cells' own, for every attribute, on every text screen,
// on a page that runs past the end of the memory, with the cursor counted or not.
TEST(ScreenCells, WhetherTheScreenBlinksIsTheCellsAnswerForEveryAttribute) {
  struct Screen {
    std::string what;
    pc::AdapterKind kind;
    std::uint8_t mode;
    // A byte offset into the adapter's memory, not a cell number. From 160, a page of 4000 bytes
    // runs past the monochrome adapter's 4096; from 16384 - 80, only the first 40 cells lie before
    // the end.
    std::uint16_t displayStart;
  };
  const Screen screens[] = {
      {"monochrome", pc::AdapterKind::Mono, 7, 0},
      {"monochrome, the page past the end of the memory", pc::AdapterKind::Mono, 7, 160},
      {"40-column colour", pc::AdapterKind::Colour, 1, 0},
      {"80-column colour, the last page past the end", pc::AdapterKind::Colour, 3, 16384 - 80},
  };
  for (const Screen& s : screens) {
    pc::Adapter adapter(s.kind, true);
    adapter.setMode(s.mode);
    adapter.setDisplayStart(s.displayStart);
    adapter.fill(0x0720);
    const int cells = (s.kind == pc::AdapterKind::Mono ? 80 : pc::modeInfo(s.mode).columns) * 25;
    // The last cell is the one to vary because it lies past the end on the two wrapping screens:
    // 160 + 2 * 1999 = 4158 comes round to 62 on the monochrome one.
    const std::size_t last = s.displayStart + 2u * static_cast<std::size_t>(cells - 1);  // wraps where the page does
    for (int attribute = 0; attribute < 256; ++attribute) {
      adapter.write(last + 1, static_cast<std::uint8_t>(attribute));
      // Hidden first, so that the cells' answer is taken without the cursor; the last check below
      // needs it in that form.
      adapter.setCursorHidden(true);
      const bool cellsBlink = host::readTextScreen(adapter).blinks();
      ASSERT_EQ(host::screenBlinks(adapter), cellsBlink) << s.what << ", attribute " << attribute;
      adapter.setCursorHidden(false);
      ASSERT_TRUE(host::screenBlinks(adapter)) << s.what << ": the cursor blinks";
      ASSERT_EQ(host::screenBlinks(adapter, false), cellsBlink) << s.what << ": the cursor not counted";
    }
  }
}

}  // namespace

namespace {

// The watch answers against what it was last asked about, so the steps form one sequence: moving
// or dropping one can change what the next must answer.
TEST(ScreenWatch, AHostDrawsOnlyWhenTheScreenLooksOtherThanItShowedIt) {
  pc::Adapter mono(pc::AdapterKind::Mono, true);
  pc::Adapter colour(pc::AdapterKind::Colour, true);
  mono.fill(0x0720);
  mono.setCursorHidden(true);
  host::ScreenWatch watch;
  host::RenderOptions visible;
  host::RenderOptions hidden;
  hidden.blinkVisible = false;
  host::RenderOptions amber;
  amber.monitor = {0xAA7500, 0xFFB000};
  // Stays in the hidden phase of the step before it, so the cursor option is the one thing that
  // differs there.
  host::RenderOptions ownCursor;
  ownCursor.cursor = false;
  ownCursor.blinkVisible = false;

  struct Step {
    const char* what;
    // Run just before the watch is asked. An empty one leaves memory and registers alone, so only
    // the adapter or the options can differ.
    std::function<void()> change;
    const pc::Adapter* adapter;
    host::RenderOptions options;
    bool changed;
  };
  const Step steps[] = {
      {"the first look", [] {}, &mono, visible, true},
      {"nothing happened", [] {}, &mono, visible, false},
      {"a byte written with the value it had", [&] { mono.write(0, 0x20); }, &mono, visible, false},
      {"a character", [&] { mono.write(0, 'A'); }, &mono, visible, true},
      {"the other phase, nothing blinks", [] {}, &mono, hidden, false},
      {"a blinking character, the same phase", [&] { mono.write(1, 0x87); }, &mono, hidden, true},
      {"the other phase, it blinks", [] {}, &mono, visible, true},
      {"no longer blinking", [&] { mono.write(1, 0x07); }, &mono, visible, true},
      {"the cursor on", [&] { mono.setCursorHidden(false); }, &mono, visible, true},
      {"the cursor's phase", [] {}, &mono, hidden, true},
      {"the host draws its own cursor", [] {}, &mono, ownCursor, true},
      {"its phase does not count then", [] {}, &mono, {.blinkVisible = true, .cursor = false}, false},
      {"another monitor", [] {}, &mono, amber, true},
      {"the other adapter shown", [] {}, &colour, amber, true},
      {"a register of the adapter not shown", [&] { mono.setCursorCell(5); }, &colour, amber, false},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(watch.changed(*step.adapter, step.options), step.changed) << step.what;
  }
  // The last step got false for this same adapter and options, so a true here can come only from
  // forget().
  watch.forget();
  EXPECT_TRUE(watch.changed(colour, amber)) << "after forget";
}

}  // namespace
