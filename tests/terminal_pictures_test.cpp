// The terminal host's colour pictures: block symbols, the text read off the
// graphics screen, the layout in a larger terminal, the choice of picture
// protocol, the terminal's answers, and the sixel, kitty and iTerm2 pictures.
#include <gtest/gtest.h>

#include <random>

#include "host/render/cell_look.h"
#include "host/render/screen_renderer.h"
#include "host/terminal/block_symbols.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/picture_choice.h"
#include "host/terminal/picture_protocols.h"
#include "host/terminal/pixel_picture.h"
#include "host/terminal/symbol_picture.h"
#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_layout.h"
#include "host/terminal/terminal_probe.h"
#include "pc/cga_pixels.h"
#include "pc/character_rom.h"
#include "terminal_picture_support.h"

namespace {

using host::BlockSymbol;
using host::PictureProtocol;

// 8 rows of 4 colours 0-3.
host::CellPixels cellOf(const char* rows) {
  host::CellPixels pixels = 0;
  // Each digit pushes the earlier ones up two bits, so the first, the top left pixel, ends in bits
  // 63 and 62 and the last in bits 1 and 0. The adjacent literals in the cases join into the one
  // string of 32 digits this reads.
  for (int i = 0; i < 32; ++i) pixels = pixels << 2 | static_cast<host::CellPixels>(rows[i] - '0');
  return pixels;
}

// A symbol is given as character, ink and paper, the last two as colour numbers 0 to 3. A shape
// without a character of its own comes out as its opposite with the colours swapped: a line down
// the right edge is ▊, three quarters wide, in colour 2 on paper of colour 1.
TEST(BlockSymbols, TheNearestSymbolInTheScreensOwnColours) {
  const auto palette = host::graphicsPalette(0);  // black, green, red, brown
  struct Case {
    const char* what;
    const char* pixels;
    BlockSymbol symbol;
    // Set by the last case alone: 12 pixels of colour 1 against 20 of colour 0 must then give a
    // blank in colour 0, though a block symbol would fit better.
    bool blanksOnly = false;
  };
  const Case cases[] = {
      {"one colour", "2222" "2222" "2222" "2222" "2222" "2222" "2222" "2222", {U' ', 2, 2}},
      {"upper half", "1111" "1111" "1111" "1111" "0000" "0000" "0000" "0000", {U'▀', 1, 0}},
      {"lower half: the upper one with the colours swapped", "0000" "0000" "0000" "0000" "3333" "3333" "3333" "3333",
       {U'▀', 0, 3}},
      {"a line down the left edge", "3000" "3000" "3000" "3000" "3000" "3000" "3000" "3000", {U'▎', 3, 0}},
      {"a line down the right edge", "2221" "2221" "2221" "2221" "2221" "2221" "2221" "2221", {U'▊', 2, 1}},
      {"all but the bottom line", "1111" "1111" "1111" "1111" "1111" "1111" "1111" "0000", {U'▁', 0, 1}},
      {"one quarter", "2200" "2200" "2200" "2200" "0000" "0000" "0000" "0000", {U'▘', 2, 0}},
      {"a diagonal pair of quarters", "1100" "1100" "1100" "1100" "0011" "0011" "0011" "0011", {U'▚', 1, 0}},
      {"a stray pixel is lost to the colour around it", "0000" "0000" "0200" "0000" "0000" "0000" "0000" "0000",
       {U' ', 0, 0}},
      {"blanks only: the colour of most of it", "1111" "1111" "1111" "0000" "0000" "0000" "0000" "0000",
       {U' ', 0, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(host::blockSymbolFor(cellOf(c.pixels), palette, c.blanksOnly), c.symbol) << c.what;
}

// The 320x200 mode with nothing drawn.
struct GraphicsAdapter : pc::Adapter {
  // Mode 4 has to be set before anything is drawn, as the helpers below write pixels and not
  // characters. With colour select 0 the four colours are those of graphicsPalette(0), so ink 3
  // shows as 0xAA5500.
  GraphicsAdapter() : pc::Adapter(pc::AdapterKind::Colour, true) {
    setMode(4);
    setColourSelect(0);
  }
};

void drawCharacter(pc::Adapter& adapter, int row, int column, std::uint8_t code, int ink, int paper) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 of a font row is its leftmost pixel, hence the shift by 7 - x.
      const bool set = (pc::kColourCharacters[code][static_cast<std::size_t>(y)] >> (7 - x) & 1) != 0;
      // The paper is written as well as the ink, so a character drawn over noise or over an older
      // digit leaves nothing of it behind.
      pc::cga::writePixel(adapter, column * 8 + x, row * 8 + y, set ? ink : paper);
    }
  }
}

// Columns here are the game's 40 to a row, eight pixels each, and there is no wrapping at the end
// of a row. The cast keeps codes above 127 from becoming negative indexes where char is signed.
void drawText(pc::Adapter& adapter, int row, int column, std::string_view text, int ink) {
  for (const char c : text) drawCharacter(adapter, row, column++, static_cast<std::uint8_t>(c), ink, 0);
}

// Cells are 80 to a row and four pixels wide, so a character in the game's column c takes cells 2c
// and 2c + 1. The reference points into the vector passed in and lasts only as long as that does.
const host::TerminalCell& cellAt(const std::vector<host::TerminalCell>& cells, int row, int column) {
  return cells[static_cast<std::size_t>(row * 80 + column)];
}

TEST(SymbolPicture, TextReadsAsTextAndTheFrameAsSymbols) {
  GraphicsAdapter adapter;
  // The frame: a red line down x = 8 and, along the bottom, red with the last pixel row black.
  for (int y = 0; y < 192; ++y) pc::cga::writePixel(adapter, 8, y, 2);
  for (int x = 0; x < 320; ++x) {
    // Stops at 198 and leaves pixel row 199 black, so each cell of the last row is seven red lines
    // over one black: the ▁ in black on red that the end of this test looks for.
    for (int y = 192; y < 199; ++y) pc::cga::writePixel(adapter, x, y, 2);
  }
  // The text starts in column 2, so its character i is in cell 2 * (2 + i): the full stop, i = 5,
  // in cell 14, the colon, i = 12, in cell 28, and the final 2, i = 14, in cell 32.
  drawText(adapter, 5, 2, "users. Timer:42", 3);
  drawText(adapter, 7, 2, "-", 3);  // a line alone
  drawText(adapter, 9, 5, "--\x10", 2);  // the right answer's marker
  host::SymbolPicture picture(host::Charset::Utf8);
  const auto& cells = picture.cellsFor(adapter);
  EXPECT_EQ(cellAt(cells, 5, 4).glyph, "u");
  EXPECT_EQ(cellAt(cells, 5, 4).foreground, 0xAA5500u) << "brown ink";
  EXPECT_EQ(cellAt(cells, 5, 5).glyph, " ");
  EXPECT_EQ(cellAt(cells, 5, 14).glyph, ".") << "a sign among letters is text";
  EXPECT_EQ(cellAt(cells, 5, 28).glyph, ":");
  EXPECT_EQ(cellAt(cells, 5, 32).glyph, "2");
  EXPECT_NE(cellAt(cells, 7, 4).glyph, "-") << "a line alone is picture";
  EXPECT_EQ(cellAt(cells, 9, 10).glyph + cellAt(cells, 9, 12).glyph + cellAt(cells, 9, 14).glyph, "--►")
      << "lines beside a triangle are text";
  // x = 8 is the first pixel of cell 2, so the line fills that cell's left quarter. The text
  // begins at x = 16, in cell 4, with cell 3 left blank between them.
  EXPECT_EQ(cellAt(cells, 5, 2).glyph, "▎") << "the frame's line";
  EXPECT_EQ(cellAt(cells, 5, 3).glyph, " ") << "nothing of the text beside it bleeds into the frame's cell";
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(cellAt(cells, 24, column).glyph, "▁") << "the bottom edge is no row of underscores, column " << column;
  }
}

// Pixels of every colour, the same each time.
void drawNoise(pc::Adapter& adapter) {
  // The standard fixes the numbers this generator gives for a seed, and the remainder is taken
  // directly, not through a distribution, whose results may differ between libraries. The noise is
  // therefore the same wherever the test runs.
  std::minstd_rand random(7);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) pc::cga::writePixel(adapter, x, y, static_cast<int>(random() % 4));
  }
}

TEST(SymbolPicture, AChangeRedrawsItsOwnCellsAndNoOthers) {
  GraphicsAdapter adapter;
  drawNoise(adapter);
  drawText(adapter, 22, 8, "Timer:99", 3);
  host::SymbolPicture picture(host::Charset::Utf8);
  // A copy, so that the later call on the same picture cannot change what is compared with it.
  const std::vector<host::TerminalCell> before = picture.cellsFor(adapter);
  // Both digits are drawn again, but the 9 gets the pixels it had. Only the second digit, in
  // column 15 and so from cell 30, is different.
  drawText(adapter, 22, 14, "98", 3);
  // Turns the colours 0, 1, 2 and 3 into 1, 2, 3 and 1, so the pixel changes whatever the noise
  // put there.
  pc::cga::writePixel(adapter, 0, 0, 1 + pc::cga::readPixel(adapter, 0, 0) % 3);
  const std::vector<host::TerminalCell> after = picture.cellsFor(adapter);
  host::SymbolPicture fresh(host::Charset::Utf8);
  // The used picture has been through a change and the fresh one reads the screen for the first
  // time; any cell wrongly kept from the earlier reading would show up here.
  EXPECT_EQ(after, fresh.cellsFor(adapter)) << "what is kept is what a fresh reading gives";
  std::vector<int> changed;
  for (int i = 0; i < 2000; ++i) {
    if (before[static_cast<std::size_t>(i)] != after[static_cast<std::size_t>(i)]) changed.push_back(i);
  }
  EXPECT_LE(changed.size(), 2u) << "the timer's second digit, and maybe the cell of the changed pixel";
  // The list was filled in rising order, so its last entry is the digit's cell, 1790, and a change
  // to cell 0 can only come before it.
  EXPECT_EQ(changed.back(), 22 * 80 + 30);
  EXPECT_EQ(cellAt(after, 22, 30).glyph, "8");
}

TEST(TerminalLayout, TheGameSitsInTheMiddleOfALargerTerminal) {
  struct Case {
    int columns, rows;
    host::TerminalLayout layout;
  };
  // The origin is row, then column, and the flag is set from 26 rows up, with the spare rows
  // shared out around 26. 200x60 gives (60 - 26) / 2 = 17 and (200 - 80) / 2 = 60. The column is
  // also rounded down to an even one: 86 columns leave 3, which becomes 2, since a double-width
  // line can only begin at half the column.
  const Case cases[] = {
      {80, 25, {{0, 0}, false}},
      {80, 26, {{0, 0}, true}},
      {200, 60, {{17, 60}, true}},
      {81, 25, {{0, 0}, false}},
      {83, 30, {{2, 0}, true}},
      {86, 27, {{0, 2}, true}},
      {120, 40, {{7, 20}, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::layoutFor(c.columns, c.rows), c.layout) << c.columns << "x" << c.rows;
}

TEST(TerminalLayout, ThePictureIsAtFourToThreeInTheMiddleOfItsCells) {
  struct Case {
    int cellWidth, cellHeight, rows;
    int x, y, width, height;
  };
  // The picture takes the full height if 4/3 of it fits the width: 400 rows of pixels give 533
  // columns, and (640 - 533) / 2 = 53 is the left bar. Otherwise the width decides: 320 gives a
  // height of 240, with (800 - 240) / 2 = 280 above it.
  const Case cases[] = {
      {8, 16, 25, 53, 0, 533, 400},   // 640x400 cells: bars left and right
      {10, 20, 24, 80, 0, 640, 480},  // one row short (sixel at the last row)
      {8, 8, 25, 187, 0, 266, 200},   // very wide cells
      {4, 32, 25, 0, 280, 320, 240},  // very tall cells: bars above and below
  };
  for (const Case& c : cases) {
    const host::PictureGeometry g = host::pictureGeometry(c.cellWidth, c.cellHeight, c.rows);
    EXPECT_EQ(std::tuple(g.x_px, g.y_px, g.width_px, g.height_px), std::tuple(c.x, c.y, c.width, c.height))
        << c.cellWidth << "x" << c.cellHeight;
    // The area is the whole block of cells, bars included, not just the 4:3 picture inside it.
    EXPECT_EQ(g.areaWidth_px(), 80 * c.cellWidth);
    EXPECT_EQ(g.areaHeight_px(), c.rows * c.cellHeight);
  }
}

TEST(PictureChoice, AutoFromTheEnvironmentAndTheTerminalsAnswer) {
  using host::PictureChoice;
  using host::TerminalEnvironment;
  const auto env = [](std::string term, std::string program = "") {
    TerminalEnvironment e;
    e.term = std::move(term);
    e.termProgram = std::move(program);
    return e;
  };
  TerminalEnvironment kittyWindow = env("xterm-256color");
  kittyWindow.kittyWindow = true;
  // Has both kitty's window and tmux set, as in a tmux started inside kitty; the multiplexer has
  // to win, since it is what the host really draws to.
  TerminalEnvironment kittyInTmux = env("tmux-256color");
  kittyInTmux.kittyWindow = true;
  kittyInTmux.tmux = true;
  TerminalEnvironment screen = env("xterm-256color");
  screen.screen = true;
  TerminalEnvironment wezterm = env("xterm-256color");
  wezterm.weztermPane = true;
  TerminalEnvironment itermOverSsh = env("xterm-256color");
  itermOverSsh.lcTerminal = "iTerm2";
  using P = PictureProtocol;
  struct Case {
    const char* what;
    PictureChoice choice;
    TerminalEnvironment environment;
    host::PictureDecision decision;
  };
  // With auto the protocol stays open and both questions are allowed, unless a multiplexer, the
  // Linux console or an empty TERM settles on symbols with nothing asked. A choice the user made
  // fixes the protocol, so the attributes need no asking, but double-width lines are still tried
  // outside tmux.
  const Case cases[] = {
      // With auto the terminal is asked who it is (terminal_identity_test.cpp has what follows).
      {"kitty: ask it too", PictureChoice::Auto, kittyWindow, {std::nullopt, true, true}},
      {"iTerm2 over ssh: ask it", PictureChoice::Auto, itermOverSsh, {std::nullopt, true, true}},
      {"WezTerm: ask it", PictureChoice::Auto, wezterm, {std::nullopt, true, true}},
      {"xterm: ask it", PictureChoice::Auto, env("xterm-256color"), {std::nullopt, true, true}},
      {"kitty under tmux keeps symbols", PictureChoice::Auto, kittyInTmux, {P::Symbols, false, false}},
      {"screen by STY", PictureChoice::Auto, screen, {P::Symbols, false, false}},
      {"screen by TERM", PictureChoice::Auto, env("screen-256color"), {P::Symbols, false, false}},
      {"the Linux console", PictureChoice::Auto, env("linux"), {P::Symbols, false, false}},
      {"no TERM", PictureChoice::Auto, env(""), {P::Symbols, false, false}},
      {"told: sixel under tmux", PictureChoice::Sixel, kittyInTmux, {P::Sixel, false, false}},
      {"told: symbols in kitty", PictureChoice::Symbols, kittyWindow, {P::Symbols, false, true}},
      {"told: kitty in xterm", PictureChoice::Kitty, env("xterm"), {P::Kitty, false, true}},
      {"told: iterm", PictureChoice::Iterm, env("xterm"), {P::Iterm, false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::decidePictures(c.choice, c.environment), c.decision) << c.what;

  struct Answer {
    const char* what;
    std::optional<std::vector<int>> attributes;
    PictureProtocol protocol;
  };
  // The first number is the terminal's class and the rest are its features, so a 4 means sixel
  // only after the first place. No answer and an answer without numbers are separate cases, and
  // the second must not be read as if it had a class.
  const Answer answers[] = {
      {"xterm -ti vt340", std::vector<int>{63, 1, 2, 4, 6, 9, 15, 22}, P::Sixel},
      {"a VT220 without sixel", std::vector<int>{62, 1, 2, 6, 9, 15, 22}, P::Symbols},
      {"no answer in time", std::nullopt, P::Symbols},
      {"a VT132's class 4 is no sixel", std::vector<int>{4, 2}, P::Symbols},
      {"an empty answer", std::vector<int>{}, P::Symbols},
  };
  for (const Answer& a : answers) EXPECT_EQ(host::protocolFromAttributes(a.attributes), a.protocol) << a.what;
  EXPECT_EQ(host::parsePictureChoice("kitty"), PictureChoice::Kitty);
  EXPECT_EQ(host::parsePictureChoice("pixels"), std::nullopt);
}

TEST(TerminalProbe, TheAnswersAreTakenOutAndTheKeysLeft) {
  struct Case {
    const char* what;
    std::string input;
    // True only once the primary attributes have arrived; other answers are taken out without
    // completing the probe, as the cell size shows.
    bool complete;
    std::string rest;
    std::optional<std::vector<int>> attributes;
    std::optional<int> column;
    std::optional<std::pair<int, int>> cellSize;
  };
  // The terminal reports the cell size as height, then width, so 6;20;10 is stored as 10 by 20. A
  // cursor report and Shift-F3 have the same form, and only the column tells them apart: 40 is
  // taken as an answer, 2 is left as a key.
  const Case cases[] = {
      {"the attributes", "\x1b[?62;4;22c", true, "", std::vector<int>{62, 4, 22}, {}, {}},
      {"a double-width line and the attributes", "\x1b[1;40R\x1b[?64;1c", true, "", std::vector<int>{64, 1}, 40, {}},
      {"the cell size between keys", "a\x1b[6;20;10tb", false, "ab", {}, {}, std::pair{10, 20}},
      {"Shift-F3 is a key", "\x1b[1;2R", false, "\x1b[1;2R", {}, {}, {}},
      {"an answer cut short waits", "x\x1b[?6", false, "x\x1b[?6", {}, {}, {}},
      {"keys after the answer", "\x1b[?1;2cq", true, "q", std::vector<int>{1, 2}, {}, {}},
      {"Alt-Shift-P is a key", "\x1bPx", false, "\x1bPx", {}, {}, {}},
  };
  for (const Case& c : cases) {
    std::string input = c.input;
    host::ProbeAnswers answers;
    EXPECT_EQ(host::takeProbeAnswers(input, answers), c.complete) << c.what;
    EXPECT_EQ(input, c.rest) << c.what;
    EXPECT_EQ(answers.attributes, c.attributes) << c.what;
    EXPECT_EQ(answers.column, c.column) << c.what;
    EXPECT_EQ(answers.cellSize_px, c.cellSize) << c.what;
  }
  {
    // The name comes as a string of its own; the secondary attributes as a CSI > answer.
    std::string input = "k\x1bP>|XTerm(37";
    // The same answers and input go through both calls, as when one read ends in the middle of an
    // answer. The first call must leave the input as it was, the key before the name included.
    host::ProbeAnswers answers;
    EXPECT_FALSE(host::takeProbeAnswers(input, answers));
    EXPECT_EQ(input, "k\x1bP>|XTerm(37") << "a name cut short waits for the rest";
    // Completes the name to XTerm(379) and ends it, then adds the secondary and the primary
    // attributes; the last of these lets the second call return true.
    input += "9)\x1b\\\x1b[>41;379;0c\x1b[?64;1c";
    EXPECT_TRUE(host::takeProbeAnswers(input, answers));
    EXPECT_EQ(input, "k");
    EXPECT_EQ(answers.version, "XTerm(379)");
    EXPECT_EQ(answers.secondaryAttributes, (std::vector<int>{41, 379, 0}));
    EXPECT_EQ(answers.attributes, (std::vector<int>{64, 1}));
  }
  host::ProbeAnswers line;
  line.column = 40;
  // The probe sends the cursor to column 60 of a line made double width. Such a line has only 40
  // columns in an 80-column terminal, so a report of 40 means the terminal drew it so, and 60
  // means it ignored the request.
  EXPECT_TRUE(line.cursorKeptOnDoubleWidthLine());
  line.column = 60;
  EXPECT_FALSE(line.cursorKeptOnDoubleWidthLine()) << "the cursor went where no double-width line reaches";
  // The order matters: the line is made double width before the cursor moves and is reported, and
  // single width again afterwards. The attributes query comes last, with or without the others, so
  // that its answer marks the end of them all.
  EXPECT_EQ(host::probeQuery({true, true}), "\x1b[1;1H\x1b#6\x1b[1;60H\x1b[6n\x1b#5\x1b[16t\x1b[c");
  EXPECT_EQ(host::probeQuery({false, false}), "\x1b[c");
  EXPECT_EQ(host::probeQuery({false, false, true}), "\x1b[>q\x1b[>c\x1b[c");
}

TEST(TerminalFrame, AFrameAwayFromTheTopLeftAndOnDoubleWidthLines) {
  pc::Adapter colour(pc::AdapterKind::Colour, true);
  colour.setMode(1);
  // A word is the attribute in its high byte and the character in its low one: blanks (0x20) with
  // attribute 0x17.
  colour.fill(0x1720);
  colour.setCursorCell(3 * 40 + 6);
  const host::FrameOrigin origin{4, 10};
  const host::TerminalFrame blank = host::composeFrame(colour, true, nullptr, host::Charset::Utf8, true);
  EXPECT_TRUE(blank.doubleWidth);
  const std::string all = host::frameUpdate(nullptr, blank, host::ColourDepth::TrueColour, origin);
  EXPECT_NE(all.find("\x1b[5;1H\x1b#6"), std::string::npos) << "the frame's first line made double width";
  EXPECT_NE(all.find("\x1b[29;1H\x1b#6"), std::string::npos) << "and its last";
  EXPECT_NE(all.find("\x1b[8;6H"), std::string::npos) << "a row begins at column 10 / 2 + 1 of a double-width line";
  EXPECT_EQ(std::count(all.begin(), all.end(), ' '), 25 * 40 + 1) << "40 characters a row (and a cursor shape's blank)";

  // The offset is in bytes, two to a cell, while setCursorCell above counts cells.
  colour.writeWord(2 * (3 * 40 + 5), 0x1741);  // "A" at row 3, column 5
  const host::TerminalFrame withA = host::composeFrame(colour, true, nullptr, host::Charset::Utf8, true);
  // Given the earlier frame, the update holds only what differs. The cursor still has to be
  // placed, at column 6 + 10 / 2 + 1 = 12, because writing the A moved it.
  const std::string change = host::frameUpdate(&blank, withA, host::ColourDepth::TrueColour, origin);
  EXPECT_NE(change.find("\x1b[8;11H"), std::string::npos) << "row 3 from the origin, column 5 + 10 / 2 + 1";
  EXPECT_NE(change.find("A"), std::string::npos);
  EXPECT_EQ(change.find("#6"), std::string::npos) << "the lines stay double width";
  EXPECT_NE(change.find("\x1b[8;12H\x1b[4 q"), std::string::npos) << "the cursor on the next character";

  // Going back to single width changes where each character stands, so rows with unchanged text
  // must be sent too. The cursor's cell 6 is now at 10 + 2 * 6 + 1 = 23.
  const host::TerminalFrame narrow = host::composeFrame(colour, true, nullptr);
  const std::string back = host::frameUpdate(&withA, narrow, host::ColourDepth::TrueColour, origin);
  EXPECT_NE(back.find("\x1b[5;1H\x1b#5"), std::string::npos) << "single width again";
  EXPECT_NE(back.find("\x1b[8;11H"), std::string::npos) << "and every row drawn again from column 10 + 1";
  EXPECT_NE(back.find("\x1b[8;23H\x1b[4 q"), std::string::npos) << "the cursor two columns a character";

  pc::Adapter mono(pc::AdapterKind::Mono, true);
  mono.fill(0x0720);
  // Double width is asked for here as well, but 80 characters would not fit on such a line, so the
  // frame has to refuse it.
  const host::TerminalFrame text = host::composeFrame(mono, true, nullptr, host::Charset::Utf8, true);
  EXPECT_FALSE(text.doubleWidth) << "80-column text is never double width";
  EXPECT_NE(host::frameUpdate(nullptr, text, host::ColourDepth::TrueColour, origin).find("\x1b[6;11H"),
            std::string::npos);
}

TEST(Glyphs, WithoutUtf8TheNearestAsciiOrLineDrawingCharacter) {
  struct Case {
    std::uint8_t code;
    std::string bytes;
    bool inverse = false;
  };
  const Case cases[] = {
      {'A', "A"},           {0xC9, "\x0El\x0F"}, {0xCD, "\x0Eq\x0F"}, {0xB3, "\x0Ex\x0F"}, {0xBC, "\x0Ej\x0F"},
      {0xC5, "\x0En\x0F"},  {0xB1, "\x0E" "a\x0F"}, {0xDB, " ", true}, {0xDF, "\x0Eo\x0F"}, {0x10, ">"},
      {0x81, "u"},          {0xF8, "\x0E" "f\x0F"}, {0x00, " "},      {0xFF, " "},
  };
  for (const Case& c : cases) {
    const host::Glyph glyph = host::glyphOf(c.code, host::Charset::Ascii);
    EXPECT_EQ(glyph.bytes, c.bytes) << int{c.code};
    EXPECT_EQ(glyph.inverse, c.inverse) << int{c.code};
  }
  // Counts in an int, as an 8-bit counter would go from 255 back to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    for (const char c : host::glyphOf(static_cast<std::uint8_t>(code), host::Charset::Ascii).bytes) {
      EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << code;
    }
  }
  EXPECT_EQ(host::glyphOf(0xC9, host::Charset::Utf8).bytes, "╔");
}

// A picture of `width` x `height` in the four colours of palette 0 and black, the same each time.
host::Image noisePicture(int width, int height) {
  const auto palette = host::graphicsPalette(0);
  std::minstd_rand random(11);
  host::Image image = host::Image::blank(width, height);
  for (int y = 0; y < height; ++y) {
    // Every seventh column has a bit of each channel flipped, 0xAA5500 becoming 0xBA4510, so the
    // picture has colours outside the palette and an encoder that knew only the game's four would
    // fail.
    for (int x = 0; x < width; ++x) image.put(x, y, palette[random() % 4] ^ (x % 7 == 0 ? 0x101010 : 0));
  }
  return image;
}

TEST(PictureProtocols, SixelDecodesToThePixels) {
  if (!kt::haveSixel2png()) GTEST_SKIP() << "sixel2png (libsixel-bin) is not installed";
  const host::Image image = noisePicture(37, 23);
  // The second rectangle starts away from the corner, to catch a wrong offset. None of the
  // heights, 23 and 11, is a multiple of the six rows in a sixel band, so the last band is a
  // partial one.
  for (const host::PixelRect rect : {host::PixelRect{0, 0, 37, 23}, host::PixelRect{5, 7, 13, 11}}) {
    const std::string sixel = host::sixelImage(image, rect);
    ASSERT_EQ(sixel.rfind("\x1bP0;1;0q\"1;1;", 0), 0u);
    ASSERT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
    EXPECT_EQ(sixel.find('\x1b', 1), sixel.size() - 2) << "one sequence";
    // One percent is 2.55 steps of 255, so the nearest whole percentage is within 1.3 of the
    // colour, and 2 leaves room for rounding back.
    EXPECT_TRUE(kt::nearImage(kt::decodeSixel(sixel), host::cropImage(image, rect), 2)) << rect.width_px << "x" << rect.height_px;
  }
}

TEST(PictureProtocols, KittyAndItermCarryAPngOfThePixels) {
  const host::Image image = noisePicture(90, 70);  // a PNG of more than one kitty chunk
  const host::PixelRect rect{10, 5, 80, 64};
  // 80x64 pixels over 10 columns and 4 rows make cells of 8x16; 7 is the image's number and 3 its
  // layer, the i and z among the keys below.
  const auto kitty = kt::picturesIn(host::kittyImage(image, rect, 7, 10, 4, 3));
  ASSERT_EQ(kitty.size(), 1u);
  EXPECT_EQ(kitty[0].problems, std::vector<std::string>{});
  // Base64 has no backslash, so each one counted here is the end of a chunk.
  EXPECT_GT(std::count(kitty[0].sequence.begin(), kitty[0].sequence.end(), '\\'), 1) << "sent in chunks";
  const std::map<std::string, std::string> keys = {{"a", "T"}, {"f", "100"}, {"t", "d"}, {"i", "7"}, {"C", "1"},
                                                   {"c", "10"}, {"r", "4"}, {"z", "3"}, {"m", "1"}, {"q", "2"}};
  // These are the first chunk's keys, which is why m is 1, more to come. The maps must be equal,
  // so an extra key fails as a missing one does.
  EXPECT_EQ(kitty[0].keys, keys);
  EXPECT_EQ(kitty[0].image, host::cropImage(image, rect));

  const auto iterm = kt::picturesIn(host::itermImage(image, rect, 10, 4));
  ASSERT_EQ(iterm.size(), 1u);
  EXPECT_EQ(iterm[0].problems, std::vector<std::string>{});
  EXPECT_EQ(iterm[0].keys.at("width"), "10");
  EXPECT_EQ(iterm[0].keys.at("height"), "4");
  EXPECT_EQ(iterm[0].keys.at("inline"), "1");
  // With 0 the picture is stretched to fill exactly the cells given by width and height.
  EXPECT_EQ(iterm[0].keys.at("preserveAspectRatio"), "0");
  EXPECT_EQ(iterm[0].image, host::cropImage(image, rect));
}

// The screen's pixels all in the picture, and nothing but black beside it.
void expectScreenInPicture(const host::Image& screen, const host::Image& picture, const host::PictureGeometry& g,
                           const std::string& what, int tolerance = 0) {
  EXPECT_EQ(kt::screenDifferences(screen, picture, g, tolerance), 0) << what;
  // Looks at every seventh row only, in the columns just left and right of the picture. The two
  // conditions keep the lookup inside the image where there is no bar.
  for (int y = 0; y < picture.height; y += 7) {
    if (g.x_px > 0) {
      EXPECT_EQ(picture.rgbAt(g.x_px - 1, y), 0u) << what;
    }
    if (g.x_px + g.width_px < picture.width) {
      EXPECT_EQ(picture.rgbAt(g.x_px + g.width_px, y), 0u) << what;
    }
  }
}

TEST(PixelPicture, SentWholeOnceThenOnlyTheCellsThatChanged) {
  GraphicsAdapter adapter;
  drawNoise(adapter);
  drawText(adapter, 22, 8, "Timer:99", 3);
  const host::PictureGeometry g = host::pictureGeometry(10, 20, 25);
  const host::FrameOrigin origin{2, 6};
  // The object remembers what it last sent, so the calls below depend on their order: the whole
  // picture, nothing, then the changed cells.
  host::PixelPicture picture(PictureProtocol::Kitty);
  const std::string whole = picture.update(adapter, g, origin, false);
  EXPECT_EQ(picture.update(adapter, g, origin, false), "") << "nothing changed, nothing sent";
  drawText(adapter, 22, 14, "98", 3);
  const std::string step = picture.update(adapter, g, origin, false);
  EXPECT_LT(step.size() * 20, whole.size()) << "a timer step sends a small piece";

  std::vector<kt::PlacedPicture> placed = kt::picturesIn(whole + step);
  // At least a deletion, the whole picture and one piece for the digit.
  ASSERT_GE(placed.size(), 3u);
  EXPECT_EQ(placed[0].protocol, "kitty-delete");
  EXPECT_EQ(std::tuple(placed[1].row, placed[1].column), std::tuple(2, 6)) << "the whole picture at the origin";
  for (const kt::PlacedPicture& p : placed) {
    EXPECT_EQ(p.problems, std::vector<std::string>{});
    // A deletion has no size in cells, and looking up its c or r would throw.
    if (p.protocol != "kitty") continue;
    EXPECT_EQ(p.image.width, 10 * std::stoi(p.keys.at("c"))) << "drawn over whole cells";
    EXPECT_EQ(p.image.height, 20 * std::stoi(p.keys.at("r")));
  }
  // The screen as the terminal shows it, without the origin's rows and columns.
  for (kt::PlacedPicture& p : placed) {
    // A deletion sent before the first cursor move can end up with a negative row or column here;
    // that does no harm, as compose never pastes one.
    p.row -= origin.row;
    p.column -= origin.column;
  }
  const host::Image shown = kt::compose(placed, 80, 25, 10, 20);
  // The pieces are pasted over the first picture, so this fails both when a piece lands in the
  // wrong cell and when a changed cell was not sent.
  expectScreenInPicture(host::renderScreen(adapter), shown, g, "after a step");
}

TEST(PixelPicture, SixelPiecesLandWhereTheyBelong) {
  if (!kt::haveSixel2png()) GTEST_SKIP() << "sixel2png (libsixel-bin) is not installed";
  GraphicsAdapter adapter;
  drawNoise(adapter);
  // Cells of 7x13 and 24 rows give a picture 416x312, so a game pixel is 1.3 by 1.56 picture
  // pixels and the edges of cells fall inside game pixels, where a rounding slip would show.
  const host::PictureGeometry g = host::pictureGeometry(7, 13, 24);
  host::PixelPicture picture(PictureProtocol::Sixel);
  std::string out = picture.update(adapter, g, {}, false);
  drawText(adapter, 0, 0, "Hi", 1);
  // Row 24, column 39 is the last character of the screen; with the first one and one in the
  // middle, the changes reach both corners and lie too far apart to be one small piece.
  drawText(adapter, 24, 39, "x", 2);
  drawText(adapter, 12, 20, "middle", 3);
  out += picture.update(adapter, g, {}, false);
  const std::vector<kt::PlacedPicture> placed = kt::picturesIn(out);
  EXPECT_GE(placed.size(), 4u) << "the whole picture and a piece for each change";
  for (const kt::PlacedPicture& p : placed) {
    EXPECT_EQ(p.problems, std::vector<std::string>{});
  }
  // The tolerance of 2 is for sixel's percentage colours; the positions still have to be exact, as
  // the noise differs from pixel to pixel.
  expectScreenInPicture(host::renderScreen(adapter), kt::compose(placed, 80, 24, 7, 13), g, "sixel pieces", 2);
}

}  // namespace
