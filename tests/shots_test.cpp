// Pictures of the screens: the script host's --shots and the rendering behind it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "host/render/screen_renderer.h"
#include "pc/cga_pixels.h"
#include "pc/machine.h"
#include "test_support.h"

namespace {

// Width and height from a PNG's first chunk: 8 bytes of signature, 4 of length and 4 of type put
// them at offsets 16 and 20, high byte first. The string must hold at least 24 bytes. The casts
// stop sign extension: 720 is 0x02D0, and a signed 0xD0 would set all the bits above it.
std::pair<int, int> pngSize(const std::string& bytes) {
  const auto word = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  return {word(16), word(20)};
}

// Packs a pixel as 0xRRGGBB, so that a failed comparison shows a readable colour.
std::uint32_t rgb(const host::Image& image, int x, int y) {
  const auto p = image.pixel(x, y);
  return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
}

TEST(Shots, EveryScreenOfTheTraceGetsAPictureAtItsRealSize) {
  kt::Disks disks;
  kt::makeDisks(disks, std::nullopt);
  const auto shots = disks.dir.folder("shots");
  kt::writeFile(disks.dir.path() / "keys", "n\na\nb\nc\nd\na\nb\ny\ny\n");
  const std::string command = std::string(KWIZZO_PROGRAM) + " --keys " + (disks.dir.path() / "keys").string() +
                              " --trace " + (disks.dir.path() / "trace").string() + " --shots " + shots.string() +
                              " --drive A=" + disks.game.string() + " --drive B=" + disks.questions.string();
  const int raw = std::system(command.c_str());
  // system returns a wait status, and the exit code in it has a meaning only if the process ended
  // by itself.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  const std::string trace = kt::readFile(disks.dir.path() / "trace");
  EXPECT_NE(trace.find("\"png\":\"0001.png\""), std::string::npos);
  EXPECT_EQ(pngSize(kt::readFile(shots / "0001.png")), (std::pair{720, 350})) << "the monochrome menu";
  EXPECT_EQ(pngSize(kt::readFile(shots / "0010.png")), (std::pair{320, 200})) << "the colour title";
  EXPECT_EQ(kt::readFile(shots / "0001.png").substr(1, 3), "PNG");
}

TEST(Shots, AdaptersAreDrawnInTheirOwnColours) {
  pc::MachineConfig config;
  pc::Machine m(config);
  auto& mono = m.monoAdapter();
  // The low byte of a word is the character and the high byte its attribute. Addresses count
  // bytes, two to a cell, so address 10 is cell 5, which starts at x = 45 because a cell is 9
  // pixels wide.
  mono.writeWord(0, 0x07DB);           // a full block, normal
  mono.writeWord(2, 0x0FDB);           // bright
  mono.writeWord(4, 0x70DB);           // reverse: a block of black on grey
  mono.writeWord(6, 0x00DB);           // blank
  mono.writeWord(8, 0x0120);           // an underlined blank
  mono.writeWord(10, 0x07C4);          // a line-drawing character fills its ninth column
  const host::Image monoImage = host::renderScreen(mono);
  ASSERT_EQ(monoImage.width, 720);
  EXPECT_EQ(rgb(monoImage, 4, 6), 0xAAAAAAu);
  EXPECT_EQ(rgb(monoImage, 9 + 4, 6), 0xFFFFFFu);
  // The full block is all foreground, so in reverse it shows black, and no grey is left in the
  // cell.
  EXPECT_EQ(rgb(monoImage, 18 + 4, 6), 0x000000u);
  EXPECT_EQ(rgb(monoImage, 27 + 4, 6), 0x000000u);
  EXPECT_EQ(rgb(monoImage, 36 + 4, 12), 0xAAAAAAu) << "the underline";
  EXPECT_EQ(rgb(monoImage, 45 + 8, 7), 0xAAAAAAu) << "row 7 of the line, in the ninth column";
  // Same cell and same pixel as before, so only the character decides whether the ninth column is
  // filled.
  mono.writeWord(10, 0x0741);  // a letter does not
  EXPECT_EQ(rgb(host::renderScreen(mono), 45 + 8, 7), 0x000000u);

  auto& colour = m.colourAdapter();
  colour.setMode(1);
  // Attribute 0x1E has colour 14 in front of colour 1. A blank shows just the background, so the
  // pixel is blue.
  colour.writeWord(0, 0x1E20);  // a blank, yellow on blue
  const host::Image text = host::renderScreen(colour);
  EXPECT_EQ(text.width, 320);
  EXPECT_EQ(rgb(text, 3, 3), 0x0000AAu);
  colour.setMode(2);
  EXPECT_EQ(host::renderScreen(colour).width, 640);

  colour.setMode(4);
  colour.setColourSelect(8);
  colour.fill(0);
  // Three neighbouring pixels take the values 1 to 3, and value 0 is the background left by fill.
  // With this colour select they come out green, red and brown.
  pc::cga::writePixel(colour, 10, 10, 1);
  pc::cga::writePixel(colour, 11, 10, 2);
  pc::cga::writePixel(colour, 12, 10, 3);
  const host::Image graphics = host::renderScreen(colour);
  EXPECT_EQ(graphics.height, 200);
  EXPECT_EQ(rgb(graphics, 0, 0), 0x555555u) << "background colour 8 is dark grey";
  EXPECT_EQ(rgb(graphics, 10, 10), 0x00AA00u);
  EXPECT_EQ(rgb(graphics, 11, 10), 0xAA0000u);
  EXPECT_EQ(rgb(graphics, 12, 10), 0xAA5500u);
  EXPECT_EQ(host::graphicsPalette(0x20 | 0x10 | 1)[3], 0xFFFFFFu) << "the other palette, intensified";
}

TEST(Shots, BlinkAndTheCursorFollowThePhaseAndTheMonitor) {
  pc::MachineConfig config;
  pc::Machine m(config);
  auto& mono = m.monoAdapter();
  mono.fill(0x0720);
  mono.writeWord(0, 0x87DB);  // a blinking full block
  mono.setCursorCell(2);        // the cursor on lines 11 to 12 of the third cell
  mono.setCursorLines(11, 12);
  mono.setCursorHidden(false);
  struct Case {
    const char* what;
    host::RenderOptions options;
    std::uint32_t block;
    std::uint32_t cursorLine;
  };
  // Each of these options differs from the defaults in one field, so a failing case points at that
  // field.
  host::RenderOptions hidden;
  hidden.blinkVisible = false;
  host::RenderOptions green;
  green.monitor = {0x00AA00, 0x55FF55};
  host::RenderOptions noCursor;
  noCursor.cursor = false;
  for (const Case& c : {Case{"visible phase", {}, 0xAAAAAA, 0xAAAAAA}, Case{"hidden phase", hidden, 0, 0},
                        Case{"a green monitor", green, 0x00AA00, 0x00AA00}, Case{"no cursor", noCursor, 0xAAAAAA, 0}}) {
    const host::Image image = host::renderScreen(mono, c.options);
    EXPECT_EQ(rgb(image, 4, 6), c.block) << c.what;
    EXPECT_EQ(rgb(image, 18 + 4, 11), c.cursorLine) << c.what;
    EXPECT_EQ(rgb(image, 18 + 4, 10), 0u) << c.what << ": above the cursor's lines";
  }
  // Bit 0x20 in the start line hides the cursor, although setCursorHidden(false) is still in
  // force.
  mono.setCursorLines(0x20 | 11, 12);  // the BIOS's hidden cursor
  EXPECT_EQ(rgb(host::renderScreen(mono), 18 + 4, 11), 0u);

  auto& colour = m.colourAdapter();
  colour.setMode(1);
  colour.fill(0x0720);
  // 0x9E is the blink bit 0x80, background 1 and foreground 14. A coloured background tells a
  // hidden character from a cell blanked to black, which the monochrome case cannot do.
  colour.writeWord(0, 0x9EDB);  // a blinking yellow block on blue
  colour.setCursorHidden(true);
  EXPECT_EQ(rgb(host::renderScreen(colour), 3, 3), 0xFFFF55u);
  EXPECT_EQ(rgb(host::renderScreen(colour, hidden), 3, 3), 0x0000AAu) << "the paper shows in the hidden phase";
}

}  // namespace
