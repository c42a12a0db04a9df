/*
 * Compares a live window with the script host's PNG pictures, allowing for scaling, smoothing,
 * monitor tint and blinking. A shot pairs a trace's screen record with its decoded picture; the
 * wait loop captures the window again and again and hands both pictures to the comparison, which
 * answers in text. An empty string means a match throughout, and an unreadable picture travels as
 * an empty image until the comparison reports it.
 */
#include "window_support.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace kt {

namespace {

using namespace std::chrono_literals;

// The largest gap in any one colour channel, not the sum: 0x102030 against 0x102838 gives 8.
int distance(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return most;
}

constexpr int kSameColour = 12;  // rounding in the smoothing

}  // namespace

host::Image readPng(const fs::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return {};
  png.format = PNG_FORMAT_RGB;
  host::Image image = host::Image::blank(static_cast<int>(png.width), static_cast<int>(png.height));
  // The zero stride means tightly packed rows. libpng frees its own state here, whether or not the
  // read succeeds.
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) return {};
  return image;
}

// The largest centred 4:3 rectangle: 1600x900 gives 1200x900 at x 200, and 1280x1024 gives
// 1280x960 at y 32.
WindowGeometry drawnRectangle(int windowWidth, int windowHeight) {
  const int width = std::min(windowWidth, windowHeight * 4 / 3);
  const int height = std::min(windowHeight, width * 3 / 4);
  return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

std::string screenDifference(const host::Image& window, const host::Image& shot, const Value& screen,
                             const host::MonitorColours& mono) {
  if (window.width == 0 || shot.width == 0) return "no picture";
  const bool monochrome = shot.width == 720;
  const bool text = screen.has("attr");
  const int columns = shot.width == 320 ? 40 : 80;
  const int cellWidth = shot.width / columns;
  const int cellHeight = shot.height / 25;
  // Clamping repeats the edge pixel, so neighbours can be looked up past the picture's border.
  const auto expected = [&](int x, int y) {
    const std::uint32_t c = shot.rgbAt(std::clamp(x, 0, shot.width - 1), std::clamp(y, 0, shot.height - 1));
    if (!monochrome || c == 0) return c;
    return c == 0xFFFFFF ? mono.bright : mono.normal;
  };
  const WindowGeometry drawn = drawnRectangle(window.width, window.height);
  std::string report;
  int badCells = 0;
  bool cursorSeen = false;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Cells with the blink bit may be caught in either phase, so they are not compared.
      if (text && (screenAttribute(screen, row, column) & 0x80) != 0) continue;
      int bad = 0;
      int highestBadLine = cellHeight;
      for (int line = 0; line < cellHeight; ++line) {
        for (int dot = 0; dot < cellWidth; ++dot) {
          const int sx = column * cellWidth + dot;
          const int sy = row * cellHeight + line;
          // Samples where the middle of the source pixel lands: at 1020 wide, dot 1 of 720 is read
          // at 3 * 1020 / 1440 = 2.
          const int wx = drawn.x + static_cast<int>((2LL * sx + 1) * drawn.width / (2LL * shot.width));
          const int wy = drawn.y + static_cast<int>((2LL * sy + 1) * drawn.height / (2LL * shot.height));
          const std::uint32_t shown = window.rgbAt(wx, wy);
          const std::uint32_t own = expected(sx, sy);
          const int off = distance(shown, own);
          if (off <= kSameColour) continue;
          bool nearest = true;
          int widest = 0;
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              const std::uint32_t other = expected(sx + dx, sy + dy);
              widest = std::max(widest, distance(other, own));
              if (distance(other, own) > kSameColour && distance(shown, other) <= off) nearest = false;
            }
          }
          // Smoothing may blend in a neighbour, but the pixel must stay closest to its own colour.
          // Black beside white may be off by 127 + 12 = 139; in a flat area only 12 is allowed.
          if (!nearest || off > widest / 2 + kSameColour) {
            ++bad;
            highestBadLine = std::min(highestBadLine, line);
          }
        }
      }
      if (bad == 0) continue;
      // One text cell that differs only in its bottom three lines is taken for the cursor; a
      // second one counts as bad.
      if (!cursorSeen && text && highestBadLine >= cellHeight - 3) {
        cursorSeen = true;
        continue;
      }
      if (++badCells <= 5) {
        report += "row " + std::to_string(row) + " column " + std::to_string(column) + ": " + std::to_string(bad) +
                  " pixels differ; ";
      }
    }
  }
  // The bars round the picture.
  for (int y = 0; y < window.height; y += 7) {
    for (int x = 0; x < window.width; x += 7) {
      const bool inside = x >= drawn.x && x < drawn.x + drawn.width && y >= drawn.y && y < drawn.y + drawn.height;
      if (!inside && window.rgbAt(x, y) != 0) {
        return report + "the bars are not black at " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  if (badCells > 5) report += "and " + std::to_string(badCells - 5) + " cells more";
  return report;
}

std::vector<Shot> shotsOf(const Trace& trace, const fs::path& dir) {
  std::vector<Shot> out;
  // The shot keeps the trace's pointer, not a copy, so the trace must outlive it.
  for (const Value* screen : trace.all("screen")) out.push_back({screen, readPng(dir / (*screen)["png"].str())});
  return out;
}

std::string waitForShot(const XDisplay& display, unsigned long window, const Shot& shot,
                        const host::MonitorColours& mono, std::chrono::milliseconds limit) {
  std::string difference = "no capture";
  // The time is checked only before a capture, so a zero limit returns "no capture" without
  // looking.
  for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(20ms)) {
    difference = screenDifference(display.capture(window), shot.picture, *shot.screen, mono);
    if (difference.empty()) return {};
  }
  return difference;
}

}  // namespace kt
