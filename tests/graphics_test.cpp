// The graphics library on the colour adapter, the stroke font file and the
// reading of graphics cells as characters.
#include <cmath>
#include <map>

#include "game_fixture.h"
#include "graphics/gfx_library.h"
#include "graphics/stroke_font.h"
#include "host/reader/screen_text.h"
#include "pc/cga_pixels.h"
#include "pc/screen.h"

namespace {

using namespace kwizzo;

// A stroke font file with the given stroke words for some characters.
std::string fontFile(const std::map<int, std::vector<std::uint16_t>>& glyphs, double scale = 1.0, int width = 12) {
  // Stroke words of all characters go into one string, and the header's table holds byte offsets
  // into it, counted from the start of the stroke data and not of the file.
  std::string strokes;
  std::string header(kStrokeFontHeader, '\0');
  header[0] = 'A';
  header[1] = 'H';
  header[6] = 1;
  header[8] = 1;
  const auto real = doubleToBasicReal(scale);
  for (int i = 0; i < 4; ++i) header[10 + static_cast<std::size_t>(i)] = static_cast<char>(real[static_cast<std::size_t>(i)]);
  // A glyph runs from its own entry to the next one, so 128 characters need 129 entries, and these
  // fill bytes 16 to 273 just before the widths. A character without strokes gets the same offset
  // as its successor and a width of 0. With a two-word 'I' alone, the entry for 'I' is 0 and all
  // later ones are 4.
  for (int c = 0; c <= 128; ++c) {
    header[16 + 2 * static_cast<std::size_t>(c)] = static_cast<char>(strokes.size() & 0xFF);
    header[17 + 2 * static_cast<std::size_t>(c)] = static_cast<char>(strokes.size() >> 8);
    if (c == 128) break;
    if (const auto it = glyphs.find(c); it != glyphs.end()) {
      header[274 + static_cast<std::size_t>(c)] = static_cast<char>(width);
      for (const std::uint16_t w : it->second) {
        strokes += static_cast<char>(w & 0xFF);
        strokes += static_cast<char>(w >> 8);
      }
    }
  }
  return header + strokes;
}

// A stroke word keeps y in bits 0 to 6 and x from bit 7 upwards, and the top bit makes the pen
// draw on the way. Both values must stay below 128: a larger y would spill into x, and a larger x
// into bit 14. For example, penDown(0, 10) is 0x800A.
std::uint16_t penUp(int x, int y) { return static_cast<std::uint16_t>((x << 7) | y); }
std::uint16_t penDown(int x, int y) { return static_cast<std::uint16_t>(0x8000 | (x << 7) | y); }

class GraphicsTest : public kt::GameTest {
 protected:
  GraphicsTest() {
    disk_ = dir_.folder("disk");
    config.drives[0] = disk_;
    config.monoAdapter = false;
  }
  int pixel(int x, int y) { return pc::cga::readPixel(machine().colourAdapter(), x, y); }
  // Returns a copy, so a picture taken earlier can be compared after more drawing.
  std::vector<std::uint8_t> memory() { return machine().colourAdapter().memory(); }
  // Enters graphics mode first, which empties the screen. A test that wants to go on with what is
  // already drawn calls inProgram instead.
  pc::RunResult draw(const std::function<void()>& steps) {
    return inProgram([&] {
      gfxInit(0);
      steps();
    });
  }

  kt::TempDir dir_;
  kt::fs::path disk_;
};

TEST_F(GraphicsTest, InitEntersTheFourColourModeOnTheColourAdapter) {
  draw([] { gfxSetBackground(8, 0); });
  const pc::Screen screen = pc::readScreen(machine());
  EXPECT_EQ(screen.adapter, pc::AdapterKind::Colour);
  EXPECT_TRUE(screen.graphics);
  EXPECT_EQ(machine().colourAdapter().mode(), 4);
  EXPECT_EQ(machine().colourAdapter().colourSelect(), 8);
  inProgram([] { gfxLeaveGraphics(); });
  EXPECT_EQ(machine().colourAdapter().mode(), 2);
}

TEST_F(GraphicsTest, PixelsLieWhereTheAdapterKeepsThem) {
  draw([] {
    gfxSetColour(3);
    gfxPlot(0, 0);
    gfxSetColour(2);
    gfxPlot(5, 1);
  });
  EXPECT_EQ(machine().colourAdapter().read(0), 0xC0) << "leftmost pixel in bits 7-6";
  // A byte holds four pixels of two bits. Pixel 5 is the second one in byte 1, at bits 5-4, so
  // colour 2 gives 0x20. Row 1 is the first odd row and so starts at 0x2000 itself.
  EXPECT_EQ(machine().colourAdapter().read(0x2000 + 1), 0x20) << "odd rows from 0x2000";
}

TEST_F(GraphicsTest, LinesRectanglesAndClipping) {
  draw([] {
    gfxSetColour(1);
    gfxMoveTo(10, 10);
    gfxLineTo(20, 15);
    gfxRectangle(100, 100, 110, 105);
    gfxMoveTo(-50, 199);
    gfxLineTo(400, 199);  // held to the screen
  });
  EXPECT_EQ(pixel(10, 10), 1);
  EXPECT_EQ(pixel(20, 15), 1);
  // The line goes 10 to the right and 5 down, so x advances at each step and y at some of them.
  // That gives one pixel in each of the 11 columns from 10 to 20, both ends included.
  int lit = 0;
  for (int x = 10; x <= 20; ++x) {
    int inColumn = 0;
    for (int y = 10; y <= 15; ++y) inColumn += pixel(x, y) == 1;
    EXPECT_EQ(inColumn, 1) << "one pixel a column at x " << x;
    lit += inColumn;
  }
  EXPECT_EQ(lit, 11);
  EXPECT_EQ(pixel(100, 100), 1);
  EXPECT_EQ(pixel(110, 105), 1);
  EXPECT_EQ(pixel(105, 105), 1);
  EXPECT_EQ(pixel(105, 102), 0) << "an outline only";
  EXPECT_EQ(pixel(0, 199), 1);
  EXPECT_EQ(pixel(319, 199), 1);
}

TEST_F(GraphicsTest, CirclesAndCounterClockwiseArcs) {
  draw([] {
    gfxSetColour(2);
    gfxMoveTo(50, 50);
    gfxCircle(10);
    // The centre is the pen position, and angles count in degrees from the right. Screen rows grow
    // downwards, so 90 degrees lies at a smaller y: this arc of radius 20 runs from (150, 30) to
    // (130, 50).
    gfxMoveTo(150, 50);
    gfxArc(20, 90, 180);  // the upper left quarter
    gfxMoveTo(250, 50);
    gfxArc(20, 270, 0);   // end 0 means 360: the lower right quarter
  });
  for (const auto& [x, y] : {std::pair{60, 50}, {40, 50}, {50, 40}, {50, 60}}) EXPECT_EQ(pixel(x, y), 2) << x << "," << y;
  EXPECT_EQ(pixel(50, 50), 0);
  EXPECT_EQ(pixel(150, 30), 2) << "90 degrees is up";
  EXPECT_EQ(pixel(130, 50), 2) << "180 degrees is left";
  EXPECT_EQ(pixel(170, 50), 0);
  EXPECT_EQ(pixel(150, 70), 0);
  EXPECT_EQ(pixel(270, 50), 2);
  EXPECT_EQ(pixel(250, 70), 2);
  EXPECT_EQ(pixel(250, 30), 0);
}

TEST_F(GraphicsTest, FillTakesTheFourConnectedAreaOfTheColourFound) {
  draw([] {
    gfxSetColour(3);
    gfxRectangle(10, 10, 30, 30);
    gfxMoveTo(30, 30);
    gfxLineTo(40, 40);  // touches the box only at a corner
    // The fill starts inside the box and spreads up, down, left and right. The diagonal line meets
    // the border only at (30, 30), so no such step leads from the inside to the cells beside that
    // line.
    gfxMoveTo(20, 20);
    gfxFill(1);
    gfxMoveTo(10, 10);
    gfxFill(3);  // already that colour: nothing
  });
  EXPECT_EQ(pixel(20, 20), 1);
  EXPECT_EQ(pixel(11, 29), 1);
  EXPECT_EQ(pixel(10, 20), 3) << "the border stays";
  EXPECT_EQ(pixel(9, 20), 0) << "nothing leaks out";
  EXPECT_EQ(pixel(35, 36), 0);
}

TEST_F(GraphicsTest, EveryDrawingEndsOnAPcWithoutTheColourAdapter) {
  // Absent memory reads back the same colour whatever is written: a fill
  // that trusts the screen to show its progress would never end.
  config.colourAdapter = false;
  // This has to be settled before draw, which builds the machine from `config`.
  config.monoAdapter = true;
  kt::writeFile(disk_ / "qg.fnt", fontFile({{'O', {kOpenOutline, penUp(0, 0), penUp(8, 0), penUp(8, 8), 0x4000}}}));
  const pc::RunResult result = draw([] {
    gfxSetColour(1);
    gfxClear();
    gfxRectangle(10, 10, 30, 30);
    gfxCircle(40);
    gfxMoveTo(20, 20);
    // Absent memory reads as all ones, so each pixel looks like colour 3. Filling with 0, 1 or 2
    // finds an area that never seems to change, and filling with 3 finds its own colour already
    // there.
    for (const int colour : {0, 1, 2, 3}) gfxFill(colour);
    ImageBuffer copy{};
    gfxGetImage(0, 0, 40, 20, copy);
    gfxPutImage(100, 100, copy, 3);
    gfxLoadFont("qg.fnt");
    gfxCursorAt(50, 50);
    gfxFontText("OOO");
    gfxCursorOff();
    gfxText("text");
  });
  // Getting this far is the main result: none of the calls above ran on for ever.
  EXPECT_TRUE(result.programEnded);
  EXPECT_EQ(pixel(20, 20), 3) << "nothing is there to draw on";
}

TEST_F(GraphicsTest, AnImagePutTwiceByExclusiveOrRestoresTheScreen) {
  std::vector<std::uint8_t> before;
  ImageBuffer image{};
  draw([&] {
    gfxSetColour(2);
    gfxMoveTo(5, 5);
    gfxCircle(4);
    gfxGetImage(0, 0, 10, 10, image);
    gfxSetColour(1);
    gfxRectangle(100, 100, 140, 120);
    // Taken after the rectangle and before the image is put, so it is the state that the second
    // put must bring back.
    before = pc::machine().colourAdapter().memory();
    // The last argument chooses how pixels are combined: 3 is exclusive or, and 0 further down
    // replaces what is there. The circle's right edge lands at (107, 103) inside the empty
    // rectangle, where 2 combined with 0 shows as 2.
    gfxPutImage(98, 98, image, 3);
  });
  EXPECT_EQ(pixel(98 + 9, 98 + 5), 2) << "the circle shows";
  EXPECT_NE(memory(), before);
  inProgram([&] { gfxPutImage(98, 98, image, 3); });
  EXPECT_EQ(memory(), before);
  // From (312, 190) the image would reach column 322 and row 200, past the last pixel at (319,
  // 199). Its left and upper parts are still drawn, and the circle's leftmost and topmost points
  // are checked there.
  inProgram([&] { gfxPutImage(312, 190, image, 0); });  // cut at the edges
  EXPECT_EQ(pixel(312 + 1, 190 + 5), 2);
  EXPECT_EQ(pixel(312 + 5, 190 + 1), 2);
}

TEST_F(GraphicsTest, CharacterTextIsOpaqueAndCutAtTheRightEdge) {
  draw([] {
    gfxSetColour(1);
    // The whole screen takes colour 1 here. The background of 0 found under the text later on
    // shows that characters bring their own paper with them.
    gfxClear();
    gfxTextColours(3, 0);
    gfxTextReady();
    // Text rows and columns count from 1, while the screen that is read back counts from 0. Row
    // 22, column 8 is therefore found at row 21, column 7.
    gfxTextAt(22, 8);
    gfxText("Timer:00");
    // From column 38 there is room for A, B and C. The rest is dropped and not carried over to the
    // next row, which is why the cell at row 1, column 0 stays blank.
    gfxTextAt(1, 38);
    gfxText("ABCDEF");
    // New text colours wait until gfxTextReady is called, so the "x" still comes out in colour 3.
    gfxTextColours(2, 1);  // not ready: no effect yet
    gfxTextAt(5, 1);
    gfxText("x");
  });
  const pc::Screen screen = pc::readScreen(machine());
  std::string row22;
  for (int c = 7; c < 15; ++c) row22 += static_cast<char>(screen.character(21, c));
  EXPECT_EQ(row22, "Timer:00");
  EXPECT_EQ(screen.foregrounds[21 * 40 + 7], 3);
  EXPECT_EQ(screen.backgrounds[21 * 40 + 7], 0);
  EXPECT_EQ(screen.character(0, 39), 'C') << "the text stops at the right edge";
  EXPECT_EQ(screen.character(1, 0), ' ');
  EXPECT_EQ(screen.foregrounds[4 * 40], 3);
}

TEST_F(GraphicsTest, StrokeTextDrawsLinesAndFilledOutlinesAndMovesOn) {
  kt::writeFile(disk_ / "qg.fnt", fontFile({{'I', {penUp(0, 0), penDown(0, 10)}},
                                            {'O', {kOpenOutline, penUp(0, 0), penUp(8, 0), penUp(8, 8), penUp(0, 8), 0x4000}}}));
  draw([] {
    gfxLoadFont("qg.fnt");
    gfxFontStyle(1, 1.0F, 0);
    gfxFontColours(3, 1);
    // The cursor sets the baseline, and glyph heights count upwards from it. With a scale of 1 and
    // a width of 12 the letters start at x 100, 112 and 124. The bar of "I" covers rows 100 down
    // to 90, and (116, 96) lies inside the O.
    gfxCursorAt(100, 100);
    gfxFontText("IOI");
    gfxCursorOff();
  });
  EXPECT_EQ(pixel(100, 100), 3);
  EXPECT_EQ(pixel(100, 90), 3);
  EXPECT_EQ(pixel(100, 89), 0);
  EXPECT_EQ(pixel(116, 96), 1) << "the outline of O is filled in the fill colour";
  EXPECT_EQ(pixel(124, 95), 3) << "the third character moved on by two widths";
  EXPECT_EQ(host.opens.back(), "qg.fnt rb ok");
}

TEST_F(GraphicsTest, TheCursorMarkNeverLeavesATrace) {
  kt::writeFile(disk_ / "qg.fnt", fontFile({{'I', {penUp(0, 0), penDown(0, 10)}}}));
  std::vector<std::uint8_t> plain;
  draw([&] {
    gfxLoadFont("qg.fnt");
    gfxSetColour(2);
    gfxMoveTo(100, 101);
    gfxLineTo(140, 101);  // a line where the mark goes
    gfxFontStyle(1, 1.0F, 0);
    gfxCursorAt(100, 100);
    gfxFontText("I");
    // Moving the cursor takes the mark from one place on the line to another. Both places must get
    // their colour 2 back, which the loop over x 100 to 140 checks.
    gfxCursorAt(120, 100);
    gfxFontText("I");
    gfxCursorOff();
    plain = pc::machine().colourAdapter().memory();
  });
  for (int x = 100; x <= 140; ++x) EXPECT_EQ(pixel(x, 101), 2) << x;
  EXPECT_EQ(pixel(120, 95), 3);
  // Uses inProgram because draw would enter the mode again and empty the screen that `plain` is
  // compared with.
  inProgram([] { gfxCursorAt(10, 10); });
  EXPECT_NE(memory(), plain) << "the mark shows";
  inProgram([] {
    ImageBuffer copy{};
    // The copied area covers the mark at (10, 10). As the mark is already gone after this, the
    // gfxCursorOff that follows must not bring it back.
    gfxGetImage(5, 5, 20, 15, copy);  // taking a copy takes the mark away first
    gfxCursorOff();
  });
  EXPECT_EQ(memory(), plain);
}

TEST_F(GraphicsTest, StrokesFarOffTheScreenAreClippedToIt) {
  // A scale of 2^100 pixels a unit: the line of "I" reaches far above the screen,
  // and its outline far beyond every edge.
  kt::writeFile(disk_ / "qg.fnt", fontFile({{'I', {penUp(0, 0), penDown(0, 10)}},
                                            {'O', {kOpenOutline, penUp(0, 0), penUp(8, 0), penUp(8, 8), penUp(0, 8), 0x4000}}},
                                           std::ldexp(1.0, 100)));
  // Ten units at this scale are far too many pixels for an integer, so the strokes have to be held
  // to the screen before they become pixel positions.
  draw([] {
    gfxLoadFont("qg.fnt");
    gfxFontStyle(1, 1.0F, 0);
    gfxFontColours(3, 1);
    gfxCursorAt(100, 100);
    gfxFontText("I");
    gfxCursorAt(200, 150);
    gfxFontText("O");
    gfxCursorOff();
  });
  EXPECT_EQ(pixel(100, 100), 3);
  EXPECT_EQ(pixel(100, 0), 3) << "the line runs to the top edge";
  EXPECT_EQ(pixel(101, 50), 0);
  // The outline of O grows to the right and upwards from (200, 150), so it covers (250, 60) and
  // the top right corner, while x 150 lies outside it.
  EXPECT_EQ(pixel(250, 60), 1) << "the outline fills to the edges";
  EXPECT_EQ(pixel(319, 0), 1);
  EXPECT_EQ(pixel(150, 60), 0) << "nothing left of the O's start";
}

TEST_F(GraphicsTest, AFontThatCannotBeReadIsNotLoaded) {
  const std::string good = fontFile({{'I', {penUp(0, 0), penDown(0, 10)}}});
  // Changes one byte in a copy, so each case breaks a single rule and the refusal can be put down
  // to it.
  auto spoiled = [&](std::size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // The short file ends inside the width table. For the negative word the bytes 00 80, low byte
  // first, make 0x8000, which is below zero as a signed 16-bit number.
  const std::pair<const char*, std::string> cases[] = {
      {"short", good.substr(0, 300)},
      {"wrong magic", spoiled(0, 'X')},
      {"byte 6 not 1", spoiled(6, 2)},
      {"word at 8 zero", spoiled(8, 0)},
      {"word at 8 negative", [&] { std::string b = spoiled(8, 0); b[9] = '\x80'; return b; }()},
      {"a character font (byte 7 is 1)", spoiled(7, 1)},
  };
  for (const auto& [what, bytes] : cases) {
    // Each file is tried twice: straight through the parser, and then from disk through the
    // library, where text without a loaded font must leave the screen empty.
    EXPECT_FALSE(parseStrokeFont(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).has_value()) << what;
    kt::writeFile(disk_ / "qg.fnt", bytes);
    draw([] {
      gfxLoadFont("qg.fnt");
      gfxFontStyle(1, 1.0F, 0);
      gfxCursorAt(100, 100);
      gfxFontText("I");
      gfxCursorOff();
    });
    EXPECT_EQ(pixel(100, 95), 0) << what << ": nothing drawn without a font";
  }
  // The untouched font is accepted, so the refusals above are due to the changes and not to the
  // way fontFile builds a font.
  EXPECT_TRUE(parseStrokeFont(std::vector<std::uint8_t>(good.begin(), good.end())).has_value());
}

TEST_F(GraphicsTest, OneBadGlyphOffsetLosesOnlyTheGlyphsItBounds) {
  // Each bar takes two words, or four bytes, so A starts at 0, B at 4, C at 8, D at 12, and the
  // data ends at 16. The changed entries below are to be read against these numbers.
  const std::vector<std::uint16_t> bar = {penUp(0, 0), penDown(0, 10)};
  const std::string good = fontFile({{'A', bar}, {'B', bar}, {'C', bar}, {'D', bar}});
  // Changing one entry touches two glyphs, since it is the start of its own character and the end
  // of the one before.
  const auto withEntry = [&](int entry, std::uint16_t offset) {
    std::string bytes = good;
    bytes[16 + 2 * static_cast<std::size_t>(entry)] = static_cast<char>(offset & 0xFF);
    bytes[17 + 2 * static_cast<std::size_t>(entry)] = static_cast<char>(offset >> 8);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string drawn;  // which of A B C D show their bar
  };
  const Case cases[] = {
      // C's entry beyond the stroke data: C has no start, B no end.
      {"an entry past the end", withEntry('C', 0x7FFF), "A..D"},
      // C's entry before B's: B runs backwards, and C would run from A's
      // strokes through B's to its own.
      {"an entry that falls", withEntry('C', 0), "A..D"},
      // C's entry past D's, still inside the data: C runs backwards, B would
      // run through C's strokes into D's, and D's strokes now hold C's entry.
      {"an entry that rises past the next", withEntry('C', 14), "A..."},
      // The last entry ends the last glyph only.
      {"the closing entry past the end", withEntry(128, 0xFFFF), "ABCD"},
  };
  for (const Case& c : cases) {
    const auto font = parseStrokeFont(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()));
    ASSERT_TRUE(font.has_value()) << c.what << ": the font loads";
    kt::writeFile(disk_ / "qg.fnt", c.bytes);
    draw([] {
      gfxLoadFont("qg.fnt");
      gfxFontStyle(1, 1.0F, 0);
      gfxFontColours(3, 1);
      gfxCursorAt(100, 100);
      gfxFontText("ABCD");
      gfxCursorOff();
    });
    std::string drawn;
    // Looks at the middle of each bar, 12 pixels apart. A lost glyph shows as a dot, and the
    // letters after it must still stand in their usual places.
    for (int i = 0; i < 4; ++i) drawn += pixel(100 + 12 * i, 95) == 3 ? static_cast<char>('A' + i) : '.';
    EXPECT_EQ(drawn, c.drawn) << c.what << "; every glyph still moves the pen on by its width";
  }
}

TEST(StrokeFont, OldBasicRealsConvertBothWays) {
  // The last byte is the exponent, where 0x80 means a fraction from 0.5 up to 1 taken as it is.
  // The fraction's leading 1 is not stored, and the sign uses its place. Thus 10 is 0.625 times 2
  // to the 4th: exponent 0x84, binary fraction .101, and without its first bit that leaves 0x20.
  // An exponent of 0 means zero.
  const std::pair<double, std::array<std::uint8_t, 4>> cases[] = {
      {1.0, {0x00, 0x00, 0x00, 0x81}},  {0.5, {0x00, 0x00, 0x00, 0x80}},
      {-2.0, {0x00, 0x00, 0x80, 0x82}}, {0.75, {0x00, 0x00, 0x40, 0x80}},
      {10.0, {0x00, 0x00, 0x20, 0x84}}, {0.0, {0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& [value, bytes] : cases) {
    EXPECT_EQ(basicRealToDouble(bytes), value);
    EXPECT_EQ(doubleToBasicReal(value), bytes) << value;
  }
  // This value has no exact form in a 24-bit fraction, so it is compared within a small distance,
  // unlike the exact ones in the table.
  EXPECT_NEAR(basicRealToDouble(doubleToBasicReal(0.0342857)), 0.0342857, 1e-8);
}

TEST_F(GraphicsTest, CellsReadBackAsCharactersOnlyWhenTheyAreOne) {
  draw([] {
    gfxTextColours(2, 1);
    gfxTextReady();
    gfxTextAt(1, 1);
    gfxText("A\xDF");  // character text has codes 0 to 127: 0xDF shows as 0x5F
    gfxSetColour(2);
    for (int y = 40; y < 44; ++y) {  // an upper half block, drawn by hand in cell (5, 0)
      gfxMoveTo(0, y);
      gfxLineTo(7, y);
    }
    gfxSetColour(3);
    gfxPlot(20, 3);  // a third colour in cell 3
    gfxMoveTo(24, 8);
    gfxLineTo(31, 15);  // a diagonal: no character of the font
  });
  const pc::Adapter& a = machine().colourAdapter();
  const auto first = pc::readGraphicsCell(a, 0, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->code, 'A');
  EXPECT_EQ(first->foreground, 2);
  EXPECT_EQ(first->background, 1);
  const auto second = pc::readGraphicsCell(a, 0, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->code, '_');
  // Reading a cell isn't held to codes 0 to 127 as gfxText is. The block drawn by hand comes back
  // as 0xDF, the very code that the text above could not show.
  const auto half = pc::readGraphicsCell(a, 5, 0);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->code, 0xDF) << "not the lower half block in the other colours";
  EXPECT_EQ(half->foreground, 2);
  EXPECT_EQ(half->background, 0);
  const auto blank = pc::readGraphicsCell(a, 5, 5);
  // A cell of one colour throughout reads as a blank and not as unknown.
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->code, ' ');
  EXPECT_FALSE(pc::readGraphicsCell(a, 0, 2).has_value()) << "three colours";
  EXPECT_FALSE(pc::readGraphicsCell(a, 1, 3).has_value());
}

}  // namespace

// The screen's text beside its pixels: what a reader takes from the graphics screen.
class GraphicsTextTest : public GraphicsTest {
 protected:
  // Gives one row of the screen as text, counted from 0, so gfxTextAt(22, ...) is read back as row
  // 21. Blanks at either end are not part of it, but those between two words are.
  std::string textRow(int row) { return host::screenRows(machine())[static_cast<std::size_t>(row)]; }
};

TEST_F(GraphicsTextTest, CharacterTextReadsUntilSomethingIsDrawnOverIt) {
  draw([] {
    gfxTextColours(2, 0);
    gfxTextReady();
    gfxTextAt(22, 8);
    gfxText("Timer:00");
    gfxTextAt(3, 1);
    gfxText("Gone");
  });
  EXPECT_EQ(textRow(21), "Timer:00");
  EXPECT_EQ(textRow(2), "Gone");
  inProgram([] {
    // "Timer:" takes six cells from column 8, so the digits begin at column 14 and the new ones
    // replace them exactly.
    gfxTextAt(22, 14);
    gfxText("42");       // the countdown writes over its own digits
    gfxSetColour(1);
    gfxMoveTo(0, 20);    // a line through the second row of cells of "Gone"
    // The line at y 20 lies in cell row 2, which covers y 16 to 23, and x 0 to 11 touches cells 0
    // and 1. So "Go" is lost although most of its pixels are still there.
    gfxLineTo(11, 20);
  });
  EXPECT_EQ(textRow(21), "Timer:42");
  EXPECT_EQ(textRow(2), "ne") << "the two cells the line crossed lost their characters";
  inProgram([] {
    gfxTextColours(0, 0);  // ink in the paper's colour wipes the text out
    gfxTextReady();
    gfxTextAt(22, 8);
    // The five letters are written again in colour 0 on 0, which empties their cells. The colon
    // and the digits were not written over and remain.
    gfxText("Timer");
  });
  EXPECT_EQ(textRow(21), ":42");
  inProgram([] {
    gfxSetColour(0);
    gfxClear();
  });
  for (const std::string& row : host::screenRows(machine())) EXPECT_EQ(row, "");
}

TEST_F(GraphicsTextTest, TeletypeInGraphicsIsReadAndScrollsWithThePixels) {
  draw([] {
    pc::VideoBios& bios = pc::machine().video();
    // Starts on the last row but one: the first line break just moves to row 24, and the next one,
    // in the second run, has to scroll the screen up by one row.
    bios.setCursor(23, 0, 0);
    for (const char c : std::string_view("Abort?\r\nRetry")) bios.teletype(static_cast<std::uint8_t>(c));
  });
  EXPECT_EQ(textRow(23), "Abort?");
  EXPECT_EQ(textRow(24), "Retry");
  // Still in the same mode, so the cursor stands where the first run left it, at the end of
  // "Retry" on the bottom row.
  inProgram([] {
    for (const char c : std::string_view("\r\nX")) pc::machine().video().teletype(static_cast<std::uint8_t>(c));
  });
  EXPECT_EQ(textRow(22), "Abort?");
  EXPECT_EQ(textRow(23), "Retry");
  EXPECT_EQ(textRow(24), "X");
  inProgram([] { gfxInit(0); });  // a mode set starts a screen with nothing on it
  EXPECT_EQ(textRow(22), "");
}

TEST_F(GraphicsTextTest, StrokeWordsStandWhereTheyAreDrawnUntilDrawnOver) {
  kt::writeFile(disk_ / "qg.fnt", fontFile({{'I', {penUp(0, 0), penDown(0, 10)}},
                                            {'O', {kOpenOutline, penUp(0, 0), penUp(8, 0), penUp(8, 8), penUp(0, 8), 0x4000}}}));
  draw([] {
    gfxLoadFont("qg.fnt");
    gfxFontStyle(1, 1.0F, 0);
    gfxFontColours(3, 1);
    gfxCursorAt(100, 100);   // rows 11-12, column 12
    gfxFontText("IOI");
    gfxCursorAt(122, 104);   // inside the first word's box: both stay
    gfxFontText("I");
    gfxCursorOff();
    gfxTextColours(3, 0);
    gfxTextReady();
    // Text row 12 is cell row 11, the one where the stroke word is reported. The two share a line,
    // with "Row" in columns 0 to 2 and the stroke word from column 12, which leaves nine blanks
    // between them.
    gfxTextAt(12, 1);
    gfxText("Row");
  });
  EXPECT_EQ(textRow(11), "Row         IOI");
  EXPECT_EQ(textRow(12), "I");
  inProgram([] {
    // The point lies inside the O, and one changed letter takes the whole word "IOI" out of the
    // text. The second "I" has its bar at x 122, beyond the filled O, so it stays although it
    // stands within the first word's box.
    gfxMoveTo(116, 96);
    gfxFill(2);              // the filled O of the first word changes colour
  });
  EXPECT_EQ(textRow(11), "Row");
  EXPECT_EQ(textRow(12), "I");
}
