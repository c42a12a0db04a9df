/*
 * Animates the two counter fields and the two lights of the graphics game screen by drawing at
 * fixed positions. Each frame is followed by step, which either ticks the speaker or pauses
 * silently and so sets the pace.
 */
#include "questions/graphics_animations.h"

#include <array>
#include <string>
#include <string_view>

#include "graphics/gfx_library.h"
#include "graphics/title_screen.h"
#include "pc/c_stdio.h"
#include "shell/settings_file.h"
#include "sound/speaker_driver.h"
#include "text/pauses.h"

namespace kwizzo {

namespace {

constexpr std::array<std::string_view, 11> kSpinSequence = {
    "00", "12", "34", "56", "78", "91", "83", "65", "47", "29", "00"};

struct Point {
  int x;
  int y;
};
constexpr Point kLeftLight = {16, 159};
constexpr Point kRightLight = {277, 159};

void step(bool tick) {
  if (tick) {
    playTone(32000, 50);
  } else {
    silentPause();
  }
}

// Three passes over the 11 texts make 33 steps. The last text is 00, which stays in the field
// afterwards.
void spinField(int column, bool tick) {
  for (int pass = 0; pass < 3; ++pass) {
    for (const std::string_view text : kSpinSequence) {
      gfxTextAt(22, column);
      gfxText(text);
      step(tick);
    }
  }
}

// Picture A is put 18 times and picture B 16 times. Both counts are even and the screen ends as it
// was, so calls must be added or removed in pairs.
void flashLight(Point at, bool tick) {
  gfxPutImage(at.x, at.y, LightPictureA, 3);
  for (int i = 0; i < 8; ++i) {
    gfxPutImage(at.x, at.y, LightPictureA, 3);
    step(tick);
    gfxPutImage(at.x, at.y, LightPictureA, 3);
    gfxPutImage(at.x, at.y, LightPictureB, 3);
    step(tick);
    gfxPutImage(at.x, at.y, LightPictureB, 3);
  }
  gfxPutImage(at.x, at.y, LightPictureA, 3);
}

}  // namespace

void spinGraphicsCounters(int ticks) {
  gfxTextColours(2, 0);
  gfxTextReady();
  // Only the value 1 ticks; any other value pauses silently.
  spinField(14, ticks == 1);
  spinField(32, ticks == 1);
  if (HighScore != 0) {
    // A single digit goes to the right-hand column, next to the 0 left by the spin, so 7 reads as
    // 07.
    gfxTextAt(22, HighScore < 10 ? 33 : 32);
    gfxText(pc::cFormat("%d", HighScore));
  }
}

void flashLights() {
  const bool tick = Settings.soundOn == 1;
  flashLight(kLeftLight, tick);
  flashLight(kRightLight, tick);
}

}  // namespace kwizzo
