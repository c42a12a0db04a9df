/*
 * Draws in the four-colour graphics mode of the virtual PC: lines, circles, fills, images,
 * stroke-font text and 8 by 8 character text. One Library object holds the state between calls,
 * such as the current point, the colours and the pen, so a call's effect depends on the ones
 * before it; gfxInit sets the drawing part afresh. Drawing calls first take the cursor mark off
 * the screen, then write pixels through plot, apart from gfxClear, which writes whole bytes. Text
 * is also reported to the machine's text model of the screen.
 */
#include "graphics/gfx_library.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "graphics/stroke_font.h"
#include "pc/cga_pixels.h"
#include "pc/character_rom.h"
#include "pc/dos_services.h"
#include "pc/graphics_text.h"
#include "pc/machine.h"
#include "pc/video_bios.h"

namespace kwizzo {

namespace {

namespace cga = pc::cga;

// What entering graphics mode sets afresh.
struct Drawing {
  int colour = 3;
  int x = 0;
  int y = 0;
  int textForeground = 3, textBackground = 0;  // in effect
  int pendingForeground = 3, pendingBackground = 0;
  int textX = 0, textY = 0;
};

// Inherits Drawing so that gfxInit can overwrite just that part; the font, its style and its
// colours outlast a change of mode and go with resetGfxLibrary.
struct Library : Drawing {
  std::optional<StrokeFont> font;
  int fontSize = 1;
  double fontAspect = 1.0;
  int strokeColour = 3, fillColour = 1;
  double penX = 0, penY = 0;  // start point of the next stroke text
  bool markWanted = false;    // between gfxCursorAt and gfxCursorOff
  bool markShown = false;
};

Library lib;

pc::Adapter& screen() { return pc::machine().colourAdapter(); }

int clampColour(int c) { return c & 3; }

// While stroke text is drawn: the pixels its ink reaches, for the screen's text model.
pc::PixelBox* inkBox = nullptr;

void plot(int px, int py, int c) {
  cga::writePixel(screen(), px, py, c);
  if (inkBox != nullptr && cga::onScreen(px, py)) inkBox->include(px, py);
}

pc::GraphicsText& screenText() { return pc::machine().video().graphicsText(); }

// The cursor mark: a short line under the start point, drawn by exclusive or
// so that taking it away restores what it covered.
void toggleMark() {
  // The second call must find the pen where the first did, so callers take the mark away before
  // they move it. Exclusive or with 3 swaps colour 1 with 2 and 0 with 3, and a second time swaps
  // them back.
  const int mx = static_cast<int>(std::lround(lib.penX));
  const int my = static_cast<int>(std::lround(lib.penY)) + 1;
  for (int i = 0; i < 6; ++i) {
    if (cga::onScreen(mx + i, my)) plot(mx + i, my, cga::readPixel(screen(), mx + i, my) ^ 3);
  }
  lib.markShown = !lib.markShown;
}

// Every drawing takes the mark away first, so that it never shows in what is drawn.
void beginDrawing() {
  if (lib.markShown) toggleMark();
}

// gfxCursorAt and gfxFontText end with this; after other drawing the mark stays away until one of
// them runs again.
void showMarkIfWanted() {
  if (lib.markWanted && !lib.markShown) toggleMark();
}

// Clips a segment to the screen (Liang and Barsky); false when none of it is on it.
bool clipToScreen(double& x1, double& y1, double& x2, double& y2) {
  // The segment is x1 + t * dx with t from 0 to 1, and the edges narrow that range. From (-10, 50)
  // to (10, 50) the left edge gives t = -10 / -20 = 0.5, so the part kept starts at x = -10 + 0.5
  // * 20 = 0.
  double t0 = 0.0, t1 = 1.0;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - 0.0, (cga::kWidth - 1) - x1, y1 - 0.0, (cga::kHeight - 1) - y1};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge, the segment is wholly inside or wholly outside it, and there is no
    // crossing to divide for.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  // The new start waits in ax and ay because the new end is still worked out from the old x1 and
  // y1.
  const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = ax;
  y1 = ay;
  return true;
}

void line(int x1, int y1, int x2, int y2, int c) {
  if (!cga::onScreen(x1, y1) || !cga::onScreen(x2, y2)) {
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (!clipToScreen(ax, ay, bx, by)) return;
    x1 = static_cast<int>(std::lround(ax));
    y1 = static_cast<int>(std::lround(ay));
    x2 = static_cast<int>(std::lround(bx));
    y2 = static_cast<int>(std::lround(by));
  }
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  // Bresenham's method with dy held negative, so error balances the two directions. From (0, 0) to
  // (3, 1) it starts at 3 - 1 = 2 and plots (0, 0), (1, 0), (2, 1) and (3, 1). Both ends are
  // plotted, and a line of no length gives one pixel.
  int error = dx + dy;
  while (true) {
    plot(x1, y1, c);
    if (x1 == x2 && y1 == y2) return;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

// The points of the plain integer circle of radius r, as offsets from its centre.
std::vector<std::pair<int, int>> circlePoints(int r) {
  std::vector<std::pair<int, int>> points;
  if (r <= 0) {
    points.emplace_back(0, 0);
    return points;
  }
  // One eighth is walked and mirrored eight ways. Radius 2 visits (2, 0) and (2, 1), then px falls
  // to 1, below py at 2, and the loop ends. Points on the axes come twice, which does not show
  // while callers plot one plain colour.
  int px = r;
  int py = 0;
  int error = 1 - r;
  while (px >= py) {
    for (const auto& [a, b] : {std::pair{px, py}, {py, px}, {-py, px}, {-px, py}, {-px, -py}, {-py, -px},
                               {py, -px}, {px, -py}}) {
      points.emplace_back(a, b);
    }
    ++py;
    if (error < 0) {
      error += 2 * py + 1;
    } else {
      --px;
      error += 2 * (py - px) + 1;
    }
  }
  return points;
}

bool inArc(double angle, double start, double end) {
  if (start <= end) return angle >= start && angle <= end;
  return angle >= start || angle <= end;
}

double normalisedDegrees(double degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 and needs the 360 added to become 270.
  const double d = std::fmod(degrees, 360.0);
  return d < 0 ? d + 360.0 : d;
}

// Even-odd filling, sampled at pixel centres. A square from 10 to 20 both ways has crossings at 10
// and 20; ceil(9.5) = 10 and floor(19.5) = 19 give columns 10 to 19, and row 20, with its centre
// at 20.5, stays empty.
void fillPolygon(const std::vector<std::pair<double, double>>& points, int c) {
  if (points.size() < 3) return;
  double top = points[0].second, bottom = top;
  for (const auto& p : points) {
    top = std::min(top, p.second);
    bottom = std::max(bottom, p.second);
  }
  const int firstRow = std::max(0, static_cast<int>(std::ceil(top)));
  const int lastRow = std::min(cga::kHeight - 1, static_cast<int>(std::floor(bottom)));
  for (int row = firstRow; row <= lastRow; ++row) {
    const double centre = row + 0.5;
    std::vector<double> crossings;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto& [ax, ay] = points[i];
      const auto& [bx, by] = points[(i + 1) % points.size()];
      // An end exactly on the centre line counts as above it, so a corner the outline passes
      // through there is counted once, and a level edge, whose division would fail, is left out.
      if ((ay <= centre && by > centre) || (by <= centre && ay > centre)) {
        crossings.push_back(ax + (centre - ay) * (bx - ax) / (by - ay));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const int from = static_cast<int>(std::max(0.0, std::ceil(crossings[i] - 0.5)));
      const int to = static_cast<int>(std::min(cga::kWidth - 1.0, std::floor(crossings[i + 1] - 0.5)));
      for (int col = from; col <= to; ++col) plot(col, row, c);
    }
  }
}

// Needs a loaded font. The points are relative to the pen, which stays put here; gfxFontText moves
// it on after the character.
void drawGlyph(int character, double unitX, double unitY) {
  const GlyphStrokes glyph = glyphStrokes(*lib.font, character);
  // Far off the screen is as good as a little off it: held there, a point
  // always turns into an int.
  constexpr double kFar = 1e6;
  const auto toPixel = [&](std::uint16_t word) {
    // Bits 7 to 13 hold x and bits 0 to 6 hold y, counted upwards from the pen: 0x8185 is the
    // point (3, 5) with the draw bit 0x8000 set.
    const int gx = (word >> 7) & 0x7F;
    const int gy = word & 0x7F;
    return std::pair<double, double>{std::clamp(lib.penX + gx * unitX, -kFar, kFar),
                                     std::clamp(lib.penY - gy * unitY, -kFar, kFar)};
  };
  std::optional<std::pair<double, double>> previous;
  bool inOutline = false;
  std::vector<std::pair<double, double>> outline;
  struct Segment {
    std::pair<double, double> from, to;
  };
  std::vector<Segment> outlineStrokes;
  const auto strokeLine = [&](std::pair<double, double> a, std::pair<double, double> b) {
    line(static_cast<int>(std::lround(a.first)), static_cast<int>(std::lround(a.second)),
         static_cast<int>(std::lround(b.first)), static_cast<int>(std::lround(b.second)), lib.strokeColour);
  };
  const auto closeOutline = [&] {
    // The fill goes first because it would paint over the strokes of its own edge.
    fillPolygon(outline, lib.fillColour);
    for (const Segment& s : outlineStrokes) strokeLine(s.from, s.to);
    outline.clear();
    outlineStrokes.clear();
    inOutline = false;
  };
  for (std::size_t i = 0; i < glyph.words; ++i) {
    const std::uint16_t word = glyph.word(i);
    if ((word & 0x4000) != 0) {
      // A word with bit 0x4000 is a command, not a point. It ends an open outline, and
      // kOpenOutline starts the next; previous is kept, so a stroke may still join on to the last
      // point.
      if (inOutline) closeOutline();
      if (word == kOpenOutline) inOutline = true;
      continue;
    }
    const auto point = toPixel(word);
    if (inOutline && outline.size() < 65) outline.push_back(point);
    if ((word & 0x8000) != 0 && previous) {
      if (inOutline) {
        outlineStrokes.push_back({*previous, point});
      } else {
        strokeLine(*previous, point);
      }
    }
    previous = point;
  }
  // The words may end with an outline open; its strokes are held back until now and would be lost.
  if (inOutline) closeOutline();
}

// The image buffer: width and height as little-endian words, then the pixels
// row by row, four to a byte.
constexpr std::size_t kImageHeader = 4;
// 996 bytes of four pixels each make 3984 pixels.
constexpr std::size_t kImagePixels = (1000 - kImageHeader) * 4;

}  // namespace

void resetGfxLibrary() { lib = Library{}; }

void gfxInit(int /*mode*/) {
  pc::Machine& m = pc::machine();
  std::uint16_t& equipment = m.equipmentWord();
  equipment = static_cast<std::uint16_t>((equipment & ~pc::equipment::kVideoMask) | pc::equipment::kColour80);
  m.video().setMode(4);
  static_cast<Drawing&>(lib) = Drawing{};
  // Cleared rather than toggled: a mark still noted as shown would make the next drawing flip
  // pixels on the new screen.
  lib.markWanted = lib.markShown = false;
}

void gfxLeaveGraphics() {
  lib.markShown = lib.markWanted = false;
  pc::machine().video().setMode(2);
}

void gfxSetBackground(int colour, int palette) {
  pc::machine().outPort(pc::kColourSelectPort, static_cast<std::uint8_t>(palette * 32 + colour));
}

void gfxSetRealFormat(int /*flag*/) {}

void gfxSetColour(int colour) { lib.colour = clampColour(colour); }

void gfxClear() {
  beginDrawing();
  const int c = lib.colour;
  // 0x55 is 01 four times over, so the product repeats the colour in all four pixels of a byte:
  // colour 2 gives 0xAA.
  const std::uint8_t fillByte = static_cast<std::uint8_t>(c * 0x55);
  for (int row = 0; row < cga::kHeight; ++row) {
    for (int b = 0; b < 80; ++b) screen().write(cga::pixelByte(b * 4, row), fillByte);
  }
  screenText().forgetDrawnOver();
}

void gfxMoveTo(int x, int y) {
  lib.x = x;
  lib.y = y;
}

void gfxLineTo(int x, int y) {
  beginDrawing();
  line(lib.x, lib.y, x, y, lib.colour);
  // The end is kept unclipped, so a following line starts from the true point even when that is
  // off the screen.
  gfxMoveTo(x, y);
}

void gfxPlot(int x, int y) {
  beginDrawing();
  plot(x, y, lib.colour);
  gfxMoveTo(x, y);
}

void gfxCircle(int radius) {
  beginDrawing();
  for (const auto& [dx, dy] : circlePoints(radius)) plot(lib.x + dx, lib.y + dy, lib.colour);
}

void gfxArc(int radius, float startDegrees, float endDegrees) {
  beginDrawing();
  const double start = normalisedDegrees(startDegrees);
  double end = normalisedDegrees(endDegrees);
  // An end of 0 or 360 means the full turn: 0 to 360 draws the whole circle, and 270 to 0 the
  // lower right quarter.
  if (end == 0.0) end = 360.0;
  for (const auto& [dx, dy] : circlePoints(radius)) {
    // Counter-clockwise from the right, with y growing downwards on the screen.
    const double angle = normalisedDegrees(std::atan2(-dy, dx) * 180.0 / M_PI);
    // The point straight to the right has the angle 0, not 360, so an arc that ends at 360 needs a
    // test of its own for it.
    if (inArc(angle, start, end) || (end == 360.0 && angle == 0.0)) {
      plot(lib.x + dx, lib.y + dy, lib.colour);
    }
  }
}

void gfxRectangle(int x1, int y1, int x2, int y2) {
  beginDrawing();
  line(x1, y1, x2, y1, lib.colour);
  line(x2, y1, x2, y2, lib.colour);
  line(x2, y2, x1, y2, lib.colour);
  line(x1, y2, x1, y1, lib.colour);
}

// The fill keeps its own record of the pixels it has taken rather than
// trusting the screen to show them: on a PC without the colour adapter the
// screen reads back the same colour whatever is written, and a fill that
// looked there for its progress would never end.
void gfxFill(int colour) {
  // The mark has to go before pixels are read, or its colours would act as a border.
  beginDrawing();
  const int fill = clampColour(colour);
  if (!cga::onScreen(lib.x, lib.y)) return;
  const int target = cga::readPixel(screen(), lib.x, lib.y);
  if (target == fill) return;
  std::vector<bool> taken(static_cast<std::size_t>(cga::kWidth * cga::kHeight), false);
  // Callers must check that the point is on the screen: taken is indexed by py * kWidth + px
  // without a test.
  const auto takes = [&](int px, int py) {
    return !taken[static_cast<std::size_t>(py * cga::kWidth + px)] && cga::readPixel(screen(), px, py) == target;
  };
  std::vector<std::pair<int, int>> stack = {{lib.x, lib.y}};
  while (!stack.empty()) {
    auto [px, py] = stack.back();
    stack.pop_back();
    // A point can be put on the stack several times before it is reached, and an earlier run may
    // have filled it by then.
    if (!takes(px, py)) continue;
    int left = px;
    while (left > 0 && takes(left - 1, py)) --left;
    int right = px;
    while (right < cga::kWidth - 1 && takes(right + 1, py)) ++right;
    for (int col = left; col <= right; ++col) {
      plot(col, py, fill);
      taken[static_cast<std::size_t>(py * cga::kWidth + col)] = true;
    }
    for (int col = left; col <= right; ++col) {
      for (const int ny : {py - 1, py + 1}) {
        if (cga::onScreen(col, ny) && takes(col, ny)) stack.emplace_back(col, ny);
      }
    }
  }
}

void gfxGetImage(int x1, int y1, int x2, int y2, ImageBuffer& buffer) {
  beginDrawing();
  // The pixels are added with or below, so the old bits must be gone first.
  buffer.fill(0);
  const int left = std::clamp(std::min(x1, x2), 0, cga::kWidth - 1);
  const int right = std::clamp(std::max(x1, x2), 0, cga::kWidth - 1);
  const int top = std::clamp(std::min(y1, y2), 0, cga::kHeight - 1);
  int bottom = std::clamp(std::max(y1, y2), 0, cga::kHeight - 1);
  const int width = right - left + 1;
  // Rows that do not fit are cut at the bottom: at a width of 100, 3984 / 100 gives 39 rows. The
  // header holds the cut height, so gfxPutImage reads just what was stored.
  bottom = std::min(bottom, top + static_cast<int>(kImagePixels / static_cast<std::size_t>(width)) - 1);
  const int height = bottom - top + 1;
  buffer[0] = static_cast<std::uint8_t>(width & 0xFF);
  buffer[1] = static_cast<std::uint8_t>(width >> 8);
  buffer[2] = static_cast<std::uint8_t>(height & 0xFF);
  buffer[3] = static_cast<std::uint8_t>(height >> 8);
  std::size_t i = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col, ++i) {
      buffer[kImageHeader + i / 4] =
          static_cast<std::uint8_t>(buffer[kImageHeader + i / 4] | (cga::readPixel(screen(), col, row) << (6 - 2 * (i % 4))));
    }
  }
}

void gfxPutImage(int x, int y, const ImageBuffer& buffer, int mode) {
  beginDrawing();
  const int width = buffer[0] | (buffer[1] << 8);
  const int height = buffer[2] | (buffer[3] << 8);
  // Refuses a header that would lead past the pixels; a zeroed buffer has width 0 and draws
  // nothing.
  if (width <= 0 || height <= 0 || static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kImagePixels) {
    return;
  }
  std::size_t i = 0;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col, ++i) {
      const int image = (buffer[kImageHeader + i / 4] >> (6 - 2 * (i % 4))) & 3;
      const int px = x + col;
      const int py = y + row;
      // i still moves on for skipped pixels, so an image partly off the screen is not shifted.
      if (!cga::onScreen(px, py)) continue;
      const int old = cga::readPixel(screen(), px, py);
      switch (mode) {
        case 1: plot(px, py, old & image); break;
        case 2: plot(px, py, old | image); break;
        case 3: plot(px, py, old ^ image); break;
        default: plot(px, py, image); break;
      }
    }
  }
}

void gfxLoadFont(std::string_view path) {
  // Dropped before the file is tried, so a failed open leaves no font and gfxFontText draws
  // nothing.
  lib.font.reset();
  pc::DosFile* file = pc::dosOpen(path, "rb");
  if (file == nullptr) return;
  lib.font = parseStrokeFont(file->bytes());
  pc::dosClose(file);
}

void gfxFontStyle(int size, float aspect, int /*direction*/) {
  lib.fontSize = size;
  lib.fontAspect = aspect;
}

void gfxFontColours(int stroke, int fill) {
  lib.strokeColour = clampColour(stroke);
  lib.fillColour = clampColour(fill);
}

void gfxCursorAt(int x, int y) {
  // Has to come before the pen moves: the mark is erased at the pen's position.
  beginDrawing();
  lib.penX = x;
  lib.penY = y;
  lib.markWanted = true;
  showMarkIfWanted();
}

void gfxFontText(std::string_view text) {
  beginDrawing();
  if (lib.font) {
    const double unitY = lib.fontSize * lib.font->scale;
    const double unitX = unitY * lib.fontAspect;
    const int startX = static_cast<int>(std::lround(lib.penX));
    const int startY = static_cast<int>(std::lround(lib.penY));
    // The words it is drawn over or across stay on the screen's text model.
    pc::PixelBox ink;
    screenText().forgetDrawnOver();
    // plot fills the box while inkBox points to it. The pointer is cleared before ink goes out of
    // scope and before the mark, which is no part of the text, is drawn again.
    inkBox = &ink;
    for (const char c : text) {
      drawGlyph(static_cast<unsigned char>(c), unitX, unitY);
      // The pen carries on from character to character and from call to call; the cap keeps it
      // small enough to turn into an int.
      lib.penX = std::min(lib.penX + lib.font->widths[static_cast<unsigned char>(c) & 0x7F] * unitX, 1e6);
    }
    inkBox = nullptr;
    screenText().keepWordsUnder(ink);
    screenText().noteStrokeText(std::string(text), startX, startY, ink);
  }
  showMarkIfWanted();
}

void gfxCursorOff() {
  beginDrawing();
  lib.markWanted = false;
}

void gfxTextColours(int foreground, int background) {
  lib.pendingForeground = clampColour(foreground);
  lib.pendingBackground = clampColour(background);
}

void gfxTextSize(int /*scale*/, int /*cellHeight*/) {}

void gfxTextReady() {
  // Colours given to gfxTextColours wait until this call, so text drawn before it keeps the old
  // ones.
  lib.textForeground = lib.pendingForeground;
  lib.textBackground = lib.pendingBackground;
}

void gfxTextAt(int row, int column) {
  // Rows and columns count from 1: row 3, column 5 is the pixel (32, 16).
  lib.textX = 8 * (column - 1);
  lib.textY = 8 * (row - 1);
}

void gfxText(std::string_view text) {
  beginDrawing();
  for (const char raw : text) {
    if (lib.textX >= cga::kWidth) break;  // cut at the right edge
    const std::uint8_t character = static_cast<std::uint8_t>(static_cast<unsigned char>(raw) & 0x7F);
    const auto& glyph = pc::kColourCharacters[character];
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const bool ink = (glyph[static_cast<std::size_t>(row)] & (0x80 >> col)) != 0;
        plot(lib.textX + col, lib.textY + row, ink ? lib.textForeground : lib.textBackground);
      }
    }
    // Ink in the paper's colour leaves no character to read (it wipes one out).
    if (lib.textX % 8 == 0 && lib.textY % 8 == 0) {
      // The text model counts cells from 0: the pixel (32, 16) is row 2, column 4.
      screenText().noteCharacter(lib.textY / 8, lib.textX / 8,
                                 lib.textForeground == lib.textBackground ? 0 : character);
    }
    // The position stays after the call, so the next text carries on from here.
    lib.textX += 8;
  }
}

}  // namespace kwizzo
