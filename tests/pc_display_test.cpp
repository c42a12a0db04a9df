// The adapters, the memory bus and the BIOS video services.
#include <gtest/gtest.h>

#include "pc/adapter.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/screen.h"
#include "pc/video_bios.h"

namespace {

// Leaves the rest of the configuration at its defaults, so the tests differ only in the adapters
// fitted.
pc::MachineConfig adapters(bool mono, bool colour) {
  pc::MachineConfig config;
  config.monoAdapter = mono;
  config.colourAdapter = colour;
  return config;
}

TEST(MemoryBus, ProbeWordReadsBackOnlyWhereAnAdapterIsFitted) {
  struct Case {
    bool mono, colour;
    bool monoReads, colourReads;
  };
  for (const Case c : {Case{true, true, true, true}, Case{true, false, true, false},
                       Case{false, true, false, true}, Case{false, false, false, false}}) {
    // Each case gets a new machine, so a word written in one case cannot be read back in the next.
    pc::Machine m(adapters(c.mono, c.colour));
    m.memory().writeWord(0xB000, 0, 0x3039);
    // Segment 0xB910 is address 0xB9100, which is 0x1100 bytes past the start of colour text
    // memory at 0xB8000.
    m.memory().writeWord(0xB910, 0, 0x3039);
    EXPECT_EQ(m.memory().readWord(0xB000, 0) == 0x3039, c.monoReads) << c.mono << c.colour;
    EXPECT_EQ(m.memory().readWord(0xB910, 0) == 0x3039, c.colourReads) << c.mono << c.colour;
  }
}

TEST(MemoryBus, ColourProbeLandsPastTheFirstTextPage) {
  pc::Machine m(adapters(true, true));
  m.memory().writeWord(0xB910, 0, 0x3039);
  EXPECT_EQ(m.colourAdapter().readWord(0x1100), 0x3039);
  // 0x0720 is a blank cell: character 0x20 in the low byte, attribute 0x07 in the high byte.
  EXPECT_EQ(m.colourAdapter().readWord(0), 0x0720) << "page 0 untouched";
}

TEST(MemoryBus, MonochromeMemoryRepeatsEvery4K) {
  pc::Machine m(adapters(true, false));
  m.memory().writeWord(0xB100, 0, 0xBEEF);  // 0xB1000 is 4 KB past 0xB0000
  EXPECT_EQ(m.monoAdapter().readWord(0), 0xBEEF);
}

TEST(VideoBios, ModeSetFollowsTheEquipmentWordAndBlanksTheScreen) {
  pc::Machine m(adapters(true, true));
  // Only the video bits are replaced; the other equipment bits keep their values. The mode set
  // reads these bits to choose the adapter, so they must be changed before the call.
  m.equipmentWord() = (m.equipmentWord() & ~pc::equipment::kVideoMask) | pc::equipment::kMono;
  // Puts something other than a blank in the first cell, so the later check proves that the mode
  // set cleared it.
  m.monoAdapter().writeWord(0, 0x3039);
  m.video().setMode(1);  // the monochrome adapter has only mode 7
  EXPECT_EQ(m.video().mode(), 7);
  // Compares addresses, because it matters which adapter is in use and not just whether two look
  // alike.
  EXPECT_EQ(&m.video().adapter(), &m.monoAdapter());
  EXPECT_EQ(m.monoAdapter().readWord(0), 0x0720);
  EXPECT_EQ(&m.shownAdapter(), &m.monoAdapter());

  m.equipmentWord() = (m.equipmentWord() & ~pc::equipment::kVideoMask) | pc::equipment::kColour80;
  m.video().setMode(1);
  EXPECT_EQ(m.video().mode(), 1);
  EXPECT_EQ(&m.shownAdapter(), &m.colourAdapter());
  const pc::Screen screen = pc::readScreen(m);
  EXPECT_EQ(screen.columns, 40);
  EXPECT_EQ(screen.mode, 1);
}

TEST(VideoBios, EachPageKeepsItsCursorAndWritesLandOnThatPage) {
  pc::Machine m(adapters(false, true));
  m.video().setMode(1);
  m.video().setCursor(3, 7, 1);
  m.video().setCursor(5, 2, 0);
  // The write takes its place from the cursor of the page it names, even though page 0 is the one
  // on show.
  m.video().writeCell('X', 0x1E, 1);
  m.video().writeCell('Y', 0x07, 0);
  EXPECT_EQ(m.video().cursor(1).row, 3);
  EXPECT_EQ(m.video().cursor(1).column, 7);
  // In 40 columns a page takes 2048 bytes. Row 3, column 7 is cell 127, so the character is at
  // 2048 + 254 and its attribute one byte later.
  EXPECT_EQ(m.colourAdapter().read(2048 + (3 * 40 + 7) * 2), 'X');
  EXPECT_EQ(m.colourAdapter().read(2048 + (3 * 40 + 7) * 2 + 1), 0x1E);
  EXPECT_EQ(m.colourAdapter().read((5 * 40 + 2) * 2), 'Y');

  // Reading the screen follows the active page, for the cells as well as for the cursor.
  m.video().setActivePage(1);
  const pc::Screen shown = pc::readScreen(m);
  EXPECT_EQ(shown.character(3, 7), 'X');
  EXPECT_EQ(shown.cursorRow, 3);
  EXPECT_EQ(shown.cursorColumn, 7);
}

TEST(VideoBios, CursorShapeBitFiveHidesTheCursor) {
  pc::Machine m(adapters(true, false));
  m.video().setCursorShape(0x2B, 12);
  EXPECT_FALSE(pc::readScreen(m).cursorShown);
  m.video().setCursorShape(11, 12);
  const pc::Screen screen = pc::readScreen(m);
  EXPECT_TRUE(screen.cursorShown);
  EXPECT_EQ(screen.cursorStartLine, 11);
  EXPECT_EQ(screen.cursorEndLine, 12);
}

TEST(VideoBios, ScrollClearBlanksTheWindowWithItsAttribute) {
  pc::Machine m(adapters(false, true));
  m.video().setMode(1);
  m.video().setCursor(24, 39, 0);
  m.video().writeCell('Z', 0x11, 0);
  // A count of zero lines clears the whole window. The right edge, 79, lies beyond the 40 columns
  // and has to be cut to the screen: uncut, row 24 would run on to cell 1024, the first cell of
  // page 1, which is checked below.
  m.video().scrollUp(0, 0, 0, 24, 79, 0x0F);
  const pc::Screen screen = pc::readScreen(m);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 40; ++column) {
      ASSERT_EQ(screen.character(row, column), ' ');
      ASSERT_EQ(screen.attribute(row, column), 0x0F);
    }
  }
  EXPECT_EQ(m.colourAdapter().read(2048 + 1), 0x07) << "page 1 is not touched";
  EXPECT_EQ(m.video().cursor(0).row, 24) << "the cursor does not move";
}

TEST(VideoBios, TeletypeWritesAtTheCursorKeepsAttributesAndScrollsAtTheBottom) {
  pc::Machine m(adapters(true, false));
  m.video().setCursor(10, 78, 0);
  // Gives the cell an attribute other than the usual 0x07, so that keeping it can be told from
  // resetting it.
  m.video().writeCell(' ', 0x70, 0);
  // The '2' fills column 79 and the cursor moves to row 11, column 0. CR leaves it there, LF takes
  // it to row 12, and "ok" ends with the cursor in column 2.
  for (const char c : std::string_view("42\r\nok")) m.video().teletype(static_cast<std::uint8_t>(c));
  pc::Screen screen = pc::readScreen(m);
  EXPECT_EQ(screen.character(10, 78), '4');
  EXPECT_EQ(screen.attribute(10, 78), 0x70) << "teletype keeps the cell's attribute";
  EXPECT_EQ(screen.character(10, 79), '2');
  EXPECT_EQ(screen.character(12, 0), 'o') << "the line wrapped to 11, then CR LF went to 12";
  EXPECT_EQ(screen.cursorRow, 12);
  EXPECT_EQ(screen.cursorColumn, 2);

  m.video().setCursor(24, 0, 0);
  m.video().writeCell('T', 0x07, 0);
  m.video().teletype('\n');
  screen = pc::readScreen(m);
  EXPECT_EQ(screen.character(23, 0), 'T') << "the screen scrolled up a line";
  EXPECT_EQ(screen.character(24, 0), ' ');
  EXPECT_EQ(screen.cursorRow, 24);
}

TEST(VideoBios, WritesOutsideTheScreenWrapWithinAdapterMemory) {
  pc::Machine m(adapters(true, false));
  // The cursor must keep these values as given; clamping them to the screen would put the
  // character at another offset.
  m.video().setCursor(200, 250, 7);
  m.video().writeCell('Q', 0x07, 7);
  // Page 7 at 4096 bytes a page, cell (200, 250): offset 61172, which the 4 KB
  // of the monochrome adapter see as 3828.
  EXPECT_EQ(m.monoAdapter().read(3828), 'Q');
}

}  // namespace
