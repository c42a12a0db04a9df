/*
 * Draws the backdrop from the outside in: frame, panel, badge, then light pictures and text.
 * Outlines are closed before each fill, which would otherwise leak through the gap. LightPictureA
 * is copied from memory, so captureLightPictures must have filled it first.
 */
#include "graphics/graphics_game_screen.h"

#include "graphics/gfx_library.h"
#include "graphics/title_screen.h"

namespace kwizzo {

namespace {

constexpr const char* kMonogram[] = {"K", "Z"};

void line(int x1, int y1, int x2, int y2) {
  gfxMoveTo(x1, y1);
  gfxLineTo(x2, y2);
}

// A corner of the monogram badge: a quarter circle of radius 5 about (x, y).
void badgeCorner(int x, int y, float start, float end) {
  gfxMoveTo(x, y);
  gfxArc(5, start, end);
}

}  // namespace

void drawGraphicsGameScreen() {
  gfxSetColour(0);
  gfxSetRealFormat(1);
  gfxClear();

  gfxSetColour(2);
  gfxMoveTo(23, 23);
  gfxArc(20, 90, 180);
  gfxMoveTo(3, 23);
  gfxLineTo(3, 198);
  gfxLineTo(317, 198);
  gfxLineTo(317, 23);
  gfxMoveTo(297, 23);
  gfxArc(20, 0, 90);
  line(297, 3, 23, 3);

  gfxMoveTo(292, 28);
  gfxArc(20, 0, 90);
  gfxMoveTo(28, 28);
  gfxArc(20, 90, 180);
  gfxMoveTo(8, 28);
  gfxLineTo(8, 190);
  gfxLineTo(312, 190);
  gfxLineTo(312, 28);
  line(292, 8, 28, 8);

  // The seed lies between the inner bottom line at y 190 and the outer one at y 198, so the band
  // between both frames fills.
  gfxMoveTo(100, 197);
  gfxFill(2);

  gfxSetColour(3);
  gfxRectangle(9, 155, 311, 189);
  gfxRectangle(50, 159, 125, 185);
  gfxRectangle(196, 159, 271, 185);
  gfxRectangle(14, 158, 45, 186);
  gfxRectangle(275, 158, 306, 186);

  badgeCorner(145, 164, 90, 180);
  badgeCorner(145, 180, 180, 270);
  badgeCorner(176, 164, 0, 90);
  // The end angle 0 stands for 360: this is the lower right quarter.
  badgeCorner(176, 180, 270, 0);
  line(145, 159, 176, 159);
  line(145, 185, 176, 185);
  line(140, 164, 137, 164);
  line(140, 180, 137, 180);
  // Goes on from (137, 180), where the line before ended.
  gfxLineTo(137, 164);
  line(181, 164, 184, 164);
  gfxLineTo(184, 180);
  gfxLineTo(181, 180);

  // The seed lies between the timer box and the badge, so the closed boxes keep their insides.
  gfxMoveTo(135, 170);
  gfxFill(1);

  gfxSetColour(2);
  line(9, 154, 311, 154);

  gfxPutImage(277, 159, LightPictureA, 3);
  gfxPutImage(16, 159, LightPictureA, 3);

  gfxTextColours(2, 0);
  gfxTextSize(1, 8);
  gfxTextReady();
  gfxTextAt(22, 8);
  gfxText("Timer:00");
  gfxTextAt(22, 26);
  gfxText("High: 00");

  gfxFontStyle(20, 1.0F, 0);
  gfxFontColours(3, 1);
  gfxCursorAt(147, 182);
  gfxFontText(kMonogram[0]);
  gfxCursorAt(162, 187);
  gfxFontText(kMonogram[1]);
  gfxCursorOff();
}

}  // namespace kwizzo
