// What every host that draws pixels shares: where the screen goes in an
// output of some size, the sharp smoothing, what changed between two
// pictures, the renderer's memory, and the monitor colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "host/render/changed_areas.h"
#include "host/render/message_band.h"
#include "host/render/monitor_colours.h"
#include "host/render/render_cache.h"
#include "host/render/sharp_scaler.h"
#include "host/render/viewport.h"
#include "pc/machine.h"

namespace {

using host::Viewport;

struct ViewportCase {
  int windowWidth, windowHeight, screenWidth, screenHeight;
  Viewport expected;
};

TEST(Viewport, TheLargestFourToThreeRectangleInTheMiddleAndTheWholeFactorsAtOrAboveIt) {
  const ViewportCase cases[] = {
      {1280, 960, 720, 350, {0, 0, 1280, 960, 2, 3}},      // the window as it opens on 1280x1024
      {1280, 1024, 720, 350, {0, 32, 1280, 960, 2, 3}},    // taller: bars above and below
      {1600, 900, 720, 350, {200, 0, 1200, 900, 2, 3}},    // wider: bars left and right
      {1600, 900, 320, 200, {200, 0, 1200, 900, 4, 5}},    // the colour graphics
      {960, 720, 640, 200, {0, 0, 960, 720, 2, 4}},        // 80-column colour text
      {1920, 1080, 320, 200, {240, 0, 1440, 1080, 5, 6}},
      {2560, 1920, 720, 350, {0, 0, 2560, 1920, 4, 6}},
      {641, 480, 320, 200, {0, 0, 640, 480, 2, 3}},        // one pixel over: the bar rounds down
      {643, 480, 320, 200, {1, 0, 640, 480, 2, 3}},
      {1001, 751, 320, 200, {0, 0, 1001, 750, 4, 4}},      // 4:3 by whole pixels
      {800, 1200, 720, 350, {0, 300, 800, 600, 2, 2}},     // a tall window
      {300, 200, 720, 350, {17, 0, 266, 200, 1, 1}},       // smaller than the screen: shrunk
      {0, 0, 720, 350, {0, 0, 0, 0, 1, 1}},
      {-5, 100, 720, 350, {0, 50, 0, 0, 1, 1}},
  };
  for (const ViewportCase& c : cases) {
    EXPECT_EQ(host::fitViewport(c.windowWidth, c.windowHeight, c.screenWidth, c.screenHeight), c.expected)
        << c.windowWidth << "x" << c.windowHeight << " for " << c.screenWidth << "x" << c.screenHeight;
  }
}

// A picture of random colours, four bytes a pixel as the window has them.
std::vector<std::uint32_t> randomScreen(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  for (auto& p : pixels) p = random() & 0xFFFFFF;
  return pixels;
}

struct Window {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Window(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0xDEAD00) {}
  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(pixels.data()); }
  int pitch() const { return width * 4; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

host::SharpScaler scalerFor(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
  host::SharpScaler scaler;
  scaler.prepare(host::fitViewport(windowWidth, windowHeight, screenWidth, screenHeight), screenWidth, screenHeight);
  return scaler;
}

void scaleAll(const host::SharpScaler& scaler, const std::vector<std::uint32_t>& screen, Window& window) {
  const Viewport& v = scaler.viewport();
  scaler.scale(screen.data(), window.bytes(), window.pitch(), {v.x_px, v.y_px, v.width_px, v.height_px});
}

TEST(SharpScaler, AWholeNumberFitIsNearestNeighbourExactly) {
  host::SharpScaler scaler;
  scaler.prepare({8, 4, 1280, 800, 4, 4}, 320, 200);
  const auto screen = randomScreen(320, 200, 1);
  Window window(1296, 808);
  scaleAll(scaler, screen, window);
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 1280; ++x) {
      ASSERT_EQ(window.at(8 + x, 4 + y), screen[static_cast<std::size_t>((y / 4) * 320 + x / 4)]) << x << "," << y;
    }
  }
  EXPECT_EQ(window.at(7, 4), 0xDEAD00u) << "nothing written outside the rectangle";
  EXPECT_EQ(window.at(8, 804), 0xDEAD00u);
}

// How many window pixels are neither black nor white across an edge between a
// black and a white screen pixel: along the middle row across an upright edge,
// or down the middle column across a level one.
int blurredPixels(int windowWidth, int windowHeight, int screenWidth, int screenHeight, bool upright) {
  std::vector<std::uint32_t> screen(static_cast<std::size_t>(screenWidth * screenHeight), 0);
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      const bool white = upright ? x >= screenWidth / 2 : y >= screenHeight / 2;
      if (white) screen[static_cast<std::size_t>(y * screenWidth + x)] = 0xFFFFFF;
    }
  }
  const host::SharpScaler scaler = scalerFor(windowWidth, windowHeight, screenWidth, screenHeight);
  Window window(windowWidth, windowHeight);
  scaleAll(scaler, screen, window);
  const Viewport& v = scaler.viewport();
  int mixed = 0;
  const int length = upright ? v.width_px : v.height_px;
  for (int i = 0; i < length; ++i) {
    const std::uint32_t p =
        upright ? window.at(v.x_px + i, v.y_px + v.height_px / 2) : window.at(v.x_px + v.width_px / 2, v.y_px + i);
    mixed += p != 0 && p != 0xFFFFFF;
  }
  return mixed;
}

TEST(SharpScaler, AnEdgeIsBlurredOverOneWindowPixelAtMostAtEverySize) {
  // Plain bilinear from 320 to 1440 pixels would blur an edge over four, and
  // a whole enlargement below the window then smoothed linearly over two
  // (720 columns into 1280).
  struct Size {
    int windowWidth, windowHeight, screenWidth, screenHeight;
  };
  const Size sizes[] = {
      {1280, 960, 720, 350},  {1600, 1080, 320, 200}, {1001, 751, 640, 200}, {3840, 2160, 320, 200},
      {700, 525, 320, 200},   {1366, 768, 720, 350},  {1920, 1080, 640, 200}, {2560, 1440, 720, 350},
      {1024, 768, 640, 200},  {640, 480, 320, 200},   {800, 600, 720, 350},  {1280, 1024, 320, 200},
  };
  for (const Size& s : sizes) {
    for (const bool upright : {true, false}) {
      EXPECT_LE(blurredPixels(s.windowWidth, s.windowHeight, s.screenWidth, s.screenHeight, upright), 1)
          << s.screenWidth << "x" << s.screenHeight << " in " << s.windowWidth << "x" << s.windowHeight
          << (upright ? " across" : " down");
    }
  }
  EXPECT_EQ(blurredPixels(1280, 960, 320, 200, true), 0) << "320 to 1280: four times exactly";
}

TEST(SharpScaler, EveryWindowPixelIsAMixOfItsScreenPixelAndANeighbour) {
  const int sw = 720, sh = 350;
  const auto screen = randomScreen(sw, sh, 2);
  const host::SharpScaler scaler = scalerFor(1000, 700, sw, sh);
  Window window(1000, 700);
  scaleAll(scaler, screen, window);
  const Viewport& v = scaler.viewport();
  const auto channel = [&](int x, int y, int shift) {
    x = std::clamp(x, 0, sw - 1);
    y = std::clamp(y, 0, sh - 1);
    return static_cast<int>((screen[static_cast<std::size_t>(y * sw + x)] >> shift) & 0xFF);
  };
  // The middle of each screen pixel: its own colour, or a mix weighing it at
  // least as much as any neighbour.
  for (int sy = 0; sy < sh; sy += 3) {
    for (int sx = 0; sx < sw; sx += 2) {
      const int x = v.x_px + (2 * sx + 1) * v.width_px / (2 * sw);
      const int y = v.y_px + (2 * sy + 1) * v.height_px / (2 * sh);
      for (int shift = 0; shift <= 16; shift += 8) {
        const int own = channel(sx, sy, shift);
        int widest = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) widest = std::max(widest, std::abs(channel(sx + dx, sy + dy, shift) - own));
        }
        const int shown = static_cast<int>((window.at(x, y) >> shift) & 0xFF);
        ASSERT_LE(std::abs(shown - own), widest / 2 + 1) << sx << "," << sy;
      }
    }
  }
}

TEST(SharpScaler, DrawingOnlyWhatChangedGivesTheWholePictureDrawnAnew) {
  for (const auto [w, h, sw, sh] : {std::array{1280, 960, 720, 350}, std::array{1600, 900, 320, 200},
                                    std::array{1001, 751, 640, 200}}) {
    const auto before = randomScreen(sw, sh, 3);
    auto after = before;
    std::mt19937 random(4);
    host::Image a = host::Image::blank(sw, sh);
    host::Image b = host::Image::blank(sw, sh);
    for (int i = 0; i < 40; ++i) {  // scattered changes, some at the edges
      const int x = i < 4 ? (i % 2) * (sw - 1) : static_cast<int>(random() % static_cast<unsigned>(sw));
      const int y = i < 4 ? (i / 2) * (sh - 1) : static_cast<int>(random() % static_cast<unsigned>(sh));
      after[static_cast<std::size_t>(y * sw + x)] ^= 0x808080;
      b.put(x, y, 0x808080);
    }
    const host::SharpScaler scaler = scalerFor(w, h, sw, sh);
    Window updated(w, h);
    scaleAll(scaler, before, updated);
    for (const host::PixelRect& area : host::changedAreas(a, b, sh / 25, 18)) {
      scaler.scale(after.data(), updated.bytes(), updated.pitch(), scaler.reach(area));
    }
    Window fresh(w, h);
    scaleAll(scaler, after, fresh);
    EXPECT_TRUE(updated.pixels == fresh.pixels) << sw << "x" << sh << " in " << w << "x" << h;
  }
}

TEST(SharpScaler, OneScreenPixelReachesOnlyTheWindowPixelsAroundIt) {
  const host::SharpScaler scaler = scalerFor(1280, 960, 720, 350);
  // 720 to 1280 across: 1.8 window pixels a screen pixel, and the smoothing's neighbours.
  const host::PixelRect one = scaler.reach({360, 175, 1, 1});
  EXPECT_GE(one.width_px, 2);
  EXPECT_LE(one.width_px, 4);
  EXPECT_GE(one.height_px, 2);
  EXPECT_LE(one.height_px, 4);
  EXPECT_NEAR(one.x_px, 640, 3);
  EXPECT_NEAR(one.y_px, 480, 3);
  const host::PixelRect all = scaler.reach({0, 0, 720, 350});
  EXPECT_EQ(all, (host::PixelRect{0, 0, 1280, 960}));
  EXPECT_EQ(scaler.reach({10, 10, 0, 5}), host::PixelRect{});
}

// Rows are compared in runs of pixels: a change in any one channel of any
// column is found, also at the edges of a run and in the short run at the
// end of a row.
TEST(ChangedAreas, AChangeInAnyOneChannelOfAnyColumnIsFound) {
  for (const int width : {720, 723}) {
    const host::Image blank = host::Image::blank(width, 14);
    for (int x = 0; x < width; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        host::Image changed = blank;
        changed.rgb[static_cast<std::size_t>(3 * x + channel)] = 1;
        ASSERT_EQ(host::changedAreas(blank, changed, 14, 18), (std::vector<host::PixelRect>{{x, 0, 1, 14}}))
            << "width " << width << ", column " << x << ", channel " << channel;
      }
    }
  }
}

TEST(ChangedAreas, RunsOfChangedColumnsInEachRowOfCells) {
  const host::Image blank = host::Image::blank(720, 350);
  EXPECT_TRUE(host::changedAreas(blank, blank, 14, 18).empty());
  host::Image one = blank;
  one.put(100, 30, 0x00FF00);
  EXPECT_EQ(host::changedAreas(blank, one, 14, 18), (std::vector<host::PixelRect>{{100, 28, 1, 14}}));
  host::Image apart = one;
  apart.put(700, 33, 0x00FF00);  // far along the same row of cells: a run of its own
  apart.put(110, 40, 0x00FF00);  // near: one run with the first
  EXPECT_EQ(host::changedAreas(blank, apart, 14, 18),
            (std::vector<host::PixelRect>{{100, 28, 11, 14}, {700, 28, 1, 14}}));
  host::Image lowest = blank;
  lowest.put(0, 349, 0x00FF00);
  lowest.put(719, 0, 0x00FF00);
  EXPECT_EQ(host::changedAreas(blank, lowest, 14, 18),
            (std::vector<host::PixelRect>{{719, 0, 1, 14}, {0, 336, 1, 14}}));
  // A band that does not divide the height: the last one is shorter.
  const host::Image small = host::Image::blank(40, 30);
  host::Image corner = small;
  corner.put(39, 29, 0xFFFFFF);
  EXPECT_EQ(host::changedAreas(small, corner, 14, 18), (std::vector<host::PixelRect>{{39, 28, 1, 2}}));
}

TEST(RenderCache, AScreenThatOnlyBlinksIsDrawnOncePerPhase) {
  pc::MachineConfig config;
  config.colourAdapter = false;
  pc::Machine machine(config);
  pc::Adapter& mono = machine.monoAdapter();
  mono.write(0, 'A');
  mono.write(1, 0x87);  // blinking
  host::RenderCache cache;
  host::RenderOptions visible;
  host::RenderOptions hidden;
  hidden.blinkVisible = false;
  const host::Image* first = &cache.render(mono, visible);
  EXPECT_EQ(*first, host::renderScreen(mono, visible));
  const host::Image& dark = cache.render(mono, hidden);
  EXPECT_EQ(dark, host::renderScreen(mono, hidden));
  EXPECT_NE(dark, *first);
  EXPECT_EQ(&cache.render(mono, visible), first) << "the visible phase again, not drawn again";

  mono.write(2, 'B');
  EXPECT_EQ(cache.render(mono, visible), host::renderScreen(mono, visible)) << "the memory changed";
  mono.setCursorCell(1);
  EXPECT_EQ(cache.render(mono, visible), host::renderScreen(mono, visible)) << "the cursor moved";
  host::RenderOptions amber = visible;
  amber.monitor = host::monitorColours(host::Monitor::Amber);
  EXPECT_EQ(cache.render(mono, amber), host::renderScreen(mono, amber)) << "another monitor";

  // Any register the picture depends on: the graphics screen's palette.
  pc::Adapter graphics(pc::AdapterKind::Colour, true);
  graphics.setMode(4);
  graphics.fill(0x1BE4);
  EXPECT_EQ(cache.render(graphics, visible), host::renderScreen(graphics, visible)) << "another adapter";
  graphics.setColourSelect(0x21);
  EXPECT_EQ(cache.render(graphics, visible), host::renderScreen(graphics, visible)) << "the palette changed";
}

TEST(MonitorColours, EachMonitorInItsPhosphorsColourTheNormalLevelDimmer) {
  const auto channels = [](std::uint32_t c) { return std::array<int, 3>{int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)}; };
  for (const host::Monitor m : {host::Monitor::Green, host::Monitor::Amber, host::Monitor::White}) {
    const host::MonitorColours colours = host::monitorColours(m);
    const auto normal = channels(colours.normal);
    const auto bright = channels(colours.bright);
    for (int i = 0; i < 3; ++i) {
      EXPECT_LE(normal[static_cast<std::size_t>(i)], bright[static_cast<std::size_t>(i)]);
      // Two thirds, as far as whole levels go.
      EXPECT_NEAR(normal[static_cast<std::size_t>(i)], bright[static_cast<std::size_t>(i)] * 2 / 3, 2);
    }
  }
  const auto green = channels(host::monitorColours(host::Monitor::Green).bright);
  EXPECT_GT(green[1], 2 * std::max(green[0], green[2]));
  const auto amber = channels(host::monitorColours(host::Monitor::Amber).bright);
  EXPECT_TRUE(amber[0] > amber[1] && amber[1] > amber[2]);
  const auto white = channels(host::monitorColours(host::Monitor::White).bright);
  EXPECT_LE(std::max({white[0], white[1], white[2]}) - std::min({white[0], white[1], white[2]}), 24);
  EXPECT_EQ(host::monitorNamed("amber"), host::Monitor::Amber);
  EXPECT_EQ(host::monitorNamed("Green"), std::nullopt);
}

TEST(MessageBand, TheHostsMessageIsBrokenAtSpacesToTheScreensWidth) {
  struct Case {
    const char* text;
    int columns;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"short", 10, {"short"}},
      {"the game could not open", 10, {"the game", "could not", "open"}},
      {"exactly ten", 11, {"exactly ten"}},
      {"a/very/long/path here", 8, {"a/very/l", "ong/path", "here"}},
      {"  spaces   between  ", 8, {"spaces", "between"}},
      {"", 8, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::wrapText(c.text, c.columns), c.lines) << c.text;
}

// The band lies over the bottom rows only, light, with dark characters, in
// the cell shapes of the screen the picture shows.
TEST(MessageBand, TheBandCoversTheBottomRowsOfEitherScreen) {
  const host::MonitorColours green = host::monitorColours(host::Monitor::Green);
  struct Case {
    int width, height, cellWidth, cellHeight;
    std::uint32_t paper;
  };
  for (const Case& c : {Case{720, 350, 9, 14, green.bright}, Case{640, 200, 8, 8, 0xFFFFFF}, Case{320, 200, 8, 8, 0xFFFFFF}}) {
    host::Image picture = host::Image::blank(c.width, c.height);
    const int columns = c.width / c.cellWidth;
    // Two lines: one word filling the first line, a second word after it.
    const std::string text = std::string(static_cast<std::size_t>(columns - 2), 'I') + " I";
    ASSERT_EQ(host::drawMessageBand(picture, text, green), 2) << c.width;
    const int top = c.height - 2 * c.cellHeight;
    EXPECT_EQ(picture.rgbAt(0, top - 1), 0u) << c.width << ": the screen above the band stays";
    EXPECT_EQ(picture.rgbAt(0, top), c.paper) << c.width;
    EXPECT_EQ(picture.rgbAt(c.width - 1, c.height - 1), c.paper) << c.width;
    // Dark ink inside the first line's first character and in the second line's only one.
    const auto inkIn = [&](int column, int row) {
      for (int y = 0; y < c.cellHeight; ++y) {
        for (int x = 0; x < c.cellWidth; ++x) {
          if (picture.rgbAt(column * c.cellWidth + x, top + row * c.cellHeight + y) == 0) return true;
        }
      }
      return false;
    };
    EXPECT_TRUE(inkIn(1, 0)) << c.width;
    EXPECT_TRUE(inkIn(1, 1)) << c.width;
    EXPECT_FALSE(inkIn(2, 1)) << c.width;
    EXPECT_FALSE(inkIn(0, 0)) << c.width << ": a blank column before the text";
  }
}

}  // namespace
