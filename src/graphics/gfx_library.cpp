// Work in progress: the drawing operations arrive with the colour display.
#include "graphics/gfx_library.h"

#include "text/text_console.h"

namespace kwizzo {

void gfxInit(int) {
  useColourDisplay();
  setVideoMode(4);
}
void gfxLeaveGraphics() { setVideoMode(2); }
void gfxSetBackground(int, int) {}
void gfxSetRealFormat(int) {}
void gfxSetColour(int) {}
void gfxClear() {}
void gfxMoveTo(int, int) {}
void gfxLineTo(int, int) {}
void gfxPlot(int, int) {}
void gfxCircle(int) {}
void gfxArc(int, float, float) {}
void gfxRectangle(int, int, int, int) {}
void gfxFill(int) {}
void gfxGetImage(int, int, int, int, ImageBuffer&) {}
void gfxPutImage(int, int, const ImageBuffer&, int) {}
void gfxLoadFont(std::string_view) {}
void gfxFontStyle(int, float, int) {}
void gfxFontColours(int, int) {}
void gfxCursorAt(int, int) {}
void gfxFontText(std::string_view) {}
void gfxCursorOff() {}
void gfxTextColours(int, int) {}
void gfxTextSize(int, int) {}
void gfxTextReady() {}
void gfxTextAt(int, int) {}
void gfxText(std::string_view) {}
void resetGfxLibrary() {}

}  // namespace kwizzo
