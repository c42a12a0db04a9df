// The text of a text screen as a reader takes it: the adapter's memory,
// without the frames and without what does not show.
#include <gtest/gtest.h>

#include <string_view>

#include "host/reader/screen_text.h"
#include "pc/machine.h"

namespace {

void writeAt(pc::Machine& m, int row, int column, std::string_view text, std::uint8_t attribute, std::uint8_t page = 0) {
  pc::VideoBios& bios = m.video();
  for (std::size_t i = 0; i < text.size(); ++i) {
    bios.setCursor(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column + static_cast<int>(i)), page);
    bios.writeCell(static_cast<std::uint8_t>(text[i]), attribute, page);
  }
}

TEST(ScreenText, TheMonochromeScreenWithoutItsFramesAndHiddenCells) {
  pc::MachineConfig config;
  config.colourAdapter = false;
  pc::Machine m(config);
  writeAt(m, 0, 0, "\xC9\xCD\xCD\xBB", 0x07);               // a double frame's top
  writeAt(m, 1, 0, "\xBA Quiz \xBA", 0x07);
  writeAt(m, 2, 4, "\xB0\xB1\xB2\xDB Level \x10 Novice", 0x70);
  writeAt(m, 3, 2, "secret", 0x00);                         // black on black: not shown
  writeAt(m, 3, 10, "shown", 0x87);                         // blinking, but there
  const auto rows = host::screenRows(m);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], "Quiz");
  EXPECT_EQ(rows[2], "Level \u25BA Novice") << "the PC's own symbols are kept";
  EXPECT_EQ(rows[3], "shown");
}

TEST(ScreenText, TheColourScreenShowsThePageOnDisplay) {
  pc::MachineConfig config;
  config.monoAdapter = false;
  pc::Machine m(config);
  m.video().setMode(1);
  writeAt(m, 5, 0, "page nought", 0x07, 0);
  writeAt(m, 5, 0, "page one", 0x07, 1);
  EXPECT_EQ(host::screenRows(m)[5], "page nought");
  m.video().setActivePage(1);
  EXPECT_EQ(host::screenRows(m)[5], "page one");
}

}  // namespace
