// kwizzo-icon: the desktop icon, made at build time from the monogram badge
// the game draws on its colour screens. The graphics library draws the whole
// colour game screen on a virtual PC; the badge is cut out and smoothed, at the
// colour monitor's 4:3 shape, onto a square of the panel's colour.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/gfx_library.h"
#include "graphics/graphics_game_screen.h"
#include "host/null/null_host.h"
#include "host/render/screen_renderer.h"
#include "host/render/sharp_scaler.h"
#include "host/shots/png_writer.h"
#include "pc/machine.h"

namespace {

// The badge on the 320x200 screen with a pixel of the panel round it.
constexpr int kBadgeLeft = 135;
constexpr int kBadgeTop = 157;
constexpr int kBadgeWidth = 52;
constexpr int kBadgeHeight = 31;
// A pixel of the 320x200 screen on a 4:3 monitor is 1.2 times as high as wide.
constexpr double kPixelAspect = 1.2;

host::Image gameScreen(const std::filesystem::path& gameDisk) {
  pc::MachineConfig config;
  config.monoAdapter = false;
  config.colourAdapter = true;
  config.drives[0] = gameDisk;
  pc::Machine machine(config);
  host::NullHost platform;
  pc::runProgram(machine, platform, nullptr, [] {
    kwizzo::gfxInit(0);
    kwizzo::gfxSetBackground(8, 0);
    kwizzo::gfxLoadFont("qg.fnt");
    kwizzo::drawGraphicsGameScreen();
    return 0;
  });
  return host::renderScreen(machine.colourAdapter());
}

host::Image icon(const host::Image& screen, int size_px) {
  std::vector<std::uint32_t> badge;
  for (int y = 0; y < kBadgeHeight; ++y) {
    for (int x = 0; x < kBadgeWidth; ++x) badge.push_back(screen.rgbAt(kBadgeLeft + x, kBadgeTop + y));
  }
  // The panel's colour, just inside the badge's surround.
  const std::uint32_t panel = badge.front();
  const int height_px = static_cast<int>(size_px * kBadgeHeight * kPixelAspect / kBadgeWidth + 0.5);
  const host::Viewport viewport{0, (size_px - height_px) / 2, size_px, height_px,
                                std::max(1, size_px / kBadgeWidth), std::max(1, height_px / kBadgeHeight)};
  host::SharpScaler scaler;
  scaler.prepare(viewport, kBadgeWidth, kBadgeHeight);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size_px * size_px), panel);
  scaler.scale(badge.data(), reinterpret_cast<std::uint8_t*>(pixels.data()), size_px * 4,
               {0, 0, size_px, size_px});
  host::Image out = host::Image::blank(size_px, size_px);
  for (int y = 0; y < size_px; ++y) {
    for (int x = 0; x < size_px; ++x) out.put(x, y, pixels[static_cast<std::size_t>(y * size_px + x)]);
  }
  return out;
}

// The window's own icon, compiled into the program so that it needs no file
// of the build tree or the install: the 64-pixel icon's RGB bytes.
bool writeIconSource(const std::string& path, const host::Image& image) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  std::fprintf(file,
               "// Made by kwizzo-icon at build time: the window's icon, %dx%d, RGB.\n"
               "#include \"host/window/window_icon.h\"\n\n"
               "namespace host {\n\n"
               "const std::array<std::uint8_t, kWindowIconSize_px * kWindowIconSize_px * 3> kWindowIconRgb = {\n",
               image.width, image.height);
  for (std::size_t i = 0; i < image.rgb.size(); ++i) {
    std::fprintf(file, "%u,%s", static_cast<unsigned>(image.rgb[i]), i % 24 == 23 ? "\n" : "");
  }
  std::fprintf(file, "};\n\n}  // namespace host\n");
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "Usage: kwizzo-icon GAME_DISK_FOLDER OUTPUT_FOLDER [WINDOW_ICON_SOURCE]\n"
                         "Writes kwizzo-64.png, -128, -192, -256 and -512 (the web page's), and the\n"
                         "64-pixel icon as a C++ source for the window.\n");
    return 2;
  }
  if (!std::filesystem::exists(std::filesystem::path(argv[1]) / "qg.fnt")) {
    std::fprintf(stderr, "kwizzo-icon: %s has no qg.fnt, the font of the monogram\n", argv[1]);
    return 1;
  }
  const host::Image screen = gameScreen(argv[1]);
  if (argc == 4 && !writeIconSource(argv[3], icon(screen, 64))) {
    std::fprintf(stderr, "kwizzo-icon: cannot write %s\n", argv[3]);
    return 1;
  }
  for (const int size_px : {64, 128, 192, 256, 512}) {
    const std::string path = (std::filesystem::path(argv[2]) / ("kwizzo-" + std::to_string(size_px) + ".png")).string();
    if (!host::writePng(path, icon(screen, size_px))) {
      std::fprintf(stderr, "kwizzo-icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
