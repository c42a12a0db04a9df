// The graphics game screen, its light pictures, the counter spin and the light flash.
#include "game_fixture.h"
#include "graphics/graphics_game_screen.h"
#include "graphics/title_screen.h"
#include "pc/cga_pixels.h"
#include "questions/graphics_animations.h"
#include "shell/settings_file.h"

namespace {

// Sets up a machine with only the colour adapter and checks what the graphics game screen leaves
// in its memory. A test runs drawing code inside a program and reads pixels or text cells back
// once that program has returned, so it judges the adapter's state and not the calls made. Where
// drawing must be repeatable or must undo itself, whole copies of the adapter's memory are
// compared.
class ColourScreenTest : public kt::GameTest {
 protected:
  ColourScreenTest() {
    config.monoAdapter = false;
    kwizzo::Settings.colourMode = 1;
  }
  int pixel(int x, int y) { return pc::cga::readPixel(machine().colourAdapter(), x, y); }
  std::string cells(int row, int column, int count) {
    const pc::Screen s = screen();
    std::string out;
    for (int c = column; c < column + count; ++c) out += static_cast<char>(s.character(row, c));
    return out;
  }
  void drawScreen() {
    inProgram([] {
      kwizzo::captureLightPictures();
      kwizzo::drawGraphicsGameScreen();
    });
  }
};

TEST_F(ColourScreenTest, TheBackdropHasItsColoursWhereTheyBelong) {
  drawScreen();
  // The name is printed when a spot fails, since one loop checks the whole table.
  struct Spot {
    const char* what;
    int x, y, colour;
  };
  const Spot spots[] = {
      {"band left", 5, 100, 2},         {"band bottom", 100, 194, 2},    {"band top", 160, 5, 2},
      {"band right", 314, 60, 2},       {"outside", 0, 100, 0},          {"round corner outside", 4, 4, 0},
      {"inside the frame", 160, 80, 0}, {"line above the panel", 100, 154, 2},
      {"panel", 135, 170, 1},           {"panel right", 190, 170, 1},    {"panel left", 11, 160, 1},
      {"timer field", 52, 182, 0},      {"high-score field", 200, 162, 0}, {"left box", 15, 185, 0},
      {"right box", 305, 158 + 1, 0},   {"badge", 141, 172, 0},          {"field border", 50, 170, 3},
      {"left light", 29, 171, 2},       {"right light", 290, 171, 2},    {"left light ray", 29, 167, 1},
  };
  for (const Spot& s : spots) EXPECT_EQ(pixel(s.x, s.y), s.colour) << s.what;
  EXPECT_EQ(cells(21, 7, 8), "Timer:00");
  EXPECT_EQ(cells(21, 25, 8), "High: 00");
}

TEST_F(ColourScreenTest, DrawnTwiceTheScreenIsTheSame) {
  drawScreen();
  const auto first = machine().colourAdapter().memory();
  // Draws over the finished screen without clearing it, so a part that depended on what was
  // already there would show up as a difference.
  inProgram([] { kwizzo::drawGraphicsGameScreen(); });
  EXPECT_EQ(machine().colourAdapter().memory(), first);
}

TEST_F(ColourScreenTest, TheLightPicturesHaveStraightAndDiagonalRays) {
  drawScreen();
  const auto& a = kwizzo::LightPictureA;
  const auto& b = kwizzo::LightPictureB;
  // The shift binds tighter than the or, so this reads a 16-bit word with its low byte first:
  // bytes 26 and 0 give 26.
  EXPECT_EQ(a[0] | a[1] << 8, 26);
  EXPECT_EQ(a[2] | a[3] << 8, 26);
  EXPECT_EQ(b[2] | b[3] << 8, 25);
  EXPECT_NE(a, b);
  EXPECT_EQ(kwizzo::lightPicturesReady, 1);
}

TEST_F(ColourScreenTest, FlashingTheLightsLeavesTheScreenAsItFoundIt) {
  drawScreen();
  const auto before = machine().colourAdapter().memory();
  pc::Nanoseconds took = 0;
  inProgram([&] {
    const auto start = pc::machine().now();
    kwizzo::flashLights();
    took = pc::machine().now() - start;
  });
  EXPECT_EQ(machine().colourAdapter().memory(), before);
  // Each step waits 1000 times 15 microseconds, which is 15 ms, so 32 steps take 480 ms.
  EXPECT_EQ(took, 32 * 1000 * 15 * pc::kMicrosecond) << "32 silent steps with sound off";
  kwizzo::Settings.soundOn = 1;
  inProgram([] { kwizzo::flashLights(); });
  EXPECT_EQ(host.sounds.size(), 32u);
  EXPECT_EQ(machine().colourAdapter().memory(), before);
}

TEST_F(ColourScreenTest, TheCounterSpinEndsOnTheHighScore) {
  for (const auto& [score, field] : {std::pair{0, "00"}, {7, "07"}, {42, "42"}}) {
    // Set before the screen is drawn and the counters spin; a score of 7 must end as the two
    // digits 07.
    kwizzo::HighScore = static_cast<std::int16_t>(score);
    host.sounds.clear();
    drawScreen();
    inProgram([] { kwizzo::spinGraphicsCounters(1); });
    EXPECT_EQ(cells(21, 13, 2), "00");
    EXPECT_EQ(cells(21, 31, 2), field) << score;
    // The same 66 sounds are expected for every score, so the length of the spin does not depend
    // on the number it stops at.
    EXPECT_EQ(host.sounds.size(), 66u);
  }
}

}  // namespace
