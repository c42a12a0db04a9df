#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The graphics library: drawing on the colour adapter's 320x200 four-colour
// screen (x 0-319 from the left, y 0-199 from the top), stroke-font text and
// 8x8 character text. Bad arguments are held to the screen.
namespace kwizzo {

using ImageBuffer = std::array<std::uint8_t, 1000>;

void gfxInit(int mode);
void gfxLeaveGraphics();
void gfxSetBackground(int colour, int palette);
void gfxSetRealFormat(int flag);
void gfxSetColour(int colour);
void gfxClear();
void gfxMoveTo(int x, int y);
void gfxLineTo(int x, int y);
void gfxPlot(int x, int y);
void gfxCircle(int radius);
void gfxArc(int radius, float startDegrees, float endDegrees);
void gfxRectangle(int x1, int y1, int x2, int y2);
void gfxFill(int colour);
void gfxGetImage(int x1, int y1, int x2, int y2, ImageBuffer& buffer);
void gfxPutImage(int x, int y, const ImageBuffer& buffer, int mode);
void gfxLoadFont(std::string_view path);
void gfxFontStyle(int size, float aspect, int direction);
void gfxFontColours(int stroke, int fill);
void gfxCursorAt(int x, int y);
void gfxFontText(std::string_view text);
void gfxCursorOff();
void gfxTextColours(int foreground, int background);
void gfxTextSize(int scale, int cellHeight);
void gfxTextReady();
void gfxTextAt(int row, int column);
void gfxText(std::string_view text);

// Back to the library's state at program load.
void resetGfxLibrary();

}  // namespace kwizzo
