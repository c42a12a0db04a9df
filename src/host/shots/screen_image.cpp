/*
 * Turns what a display adapter holds into an RGB picture and saves such pictures as PNG through
 * libpng. renderScreen picks a renderer by the adapter's kind and mode; the renderer starts from a
 * zeroed image and sets its pixels through put. The text renderers read a character byte and then
 * its attribute byte for a cell, counting from displayStart, while graphics pixels come from
 * readPixel. No state is kept between calls.
 */
#include "host/shots/screen_image.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "pc/cga_pixels.h"
#include "pc/character_rom.h"

namespace host {

// Entries 8 to 15 are the bright counterparts of 0 to 7, and graphicsPalette adds 8 to reach them,
// so the order matters.
const std::array<std::uint32_t, 16> kColourPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr std::uint32_t kMonoNormal = 0xAAAAAA;
constexpr std::uint32_t kMonoBright = 0xFFFFFF;

// The caller keeps x and y inside the image. Rows follow each other without padding: at width 720,
// x 2 and y 1 start at byte 3 * 722 = 2166.
void put(Image& image, int x, int y, std::uint32_t rgb) {
  const std::size_t at = 3 * static_cast<std::size_t>(y * image.width + x);
  image.rgb[at] = static_cast<std::uint8_t>(rgb >> 16);
  image.rgb[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
  image.rgb[at + 2] = static_cast<std::uint8_t>(rgb);
}

Image blank(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgb.assign(static_cast<std::size_t>(width * height * 3), 0);
  return image;
}

// The monochrome adapter's reading of an attribute byte.
struct MonoLook {
  std::uint32_t ink = kMonoNormal;
  std::uint32_t paper = 0;
  bool underline = false;
  bool blank = false;
};

// The mask 0x77 leaves out bits 3 and 7, so 0x08 and 0x80 are as blank as 0x00, and 0x78 is
// reversed like 0x70 but on bright paper. Other paper bits are ignored. 0x09 gives bright,
// underlined ink.
MonoLook monoLook(std::uint8_t attribute) {
  MonoLook look;
  const std::uint32_t ink = (attribute & 0x08) != 0 ? kMonoBright : kMonoNormal;
  if ((attribute & 0x77) == 0) {
    look.blank = true;
  } else if ((attribute & 0x77) == 0x70) {
    look.ink = 0;
    look.paper = (attribute & 0x08) != 0 ? kMonoBright : kMonoNormal;
  } else {
    look.ink = ink;
    look.underline = (attribute & 0x07) == 0x01;
  }
  return look;
}

Image renderMono(const pc::Adapter& adapter) {
  Image image = blank(720, 350);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const std::size_t at = adapter.displayStart + 2u * static_cast<std::size_t>(row * 80 + column);
      const std::uint8_t code = adapter.read(at);
      const MonoLook look = monoLook(adapter.read(at + 1));
      const auto& glyph = pc::kMonoCharacters[code];
      for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 9; ++x) {
          // The ninth column repeats the eighth for the line-drawing characters.
          const int source = x < 8 ? x : ((code >= 0xC0 && code <= 0xDF) ? 7 : -1);
          // Testing source first keeps a ninth column that repeats nothing from shifting by -1; it
          // stays paper.
          bool ink = source >= 0 && (glyph[static_cast<std::size_t>(y)] & (0x80 >> source)) != 0;
          // The underline covers all nine columns, so those of neighbouring cells join up.
          if (look.underline && y == 12) ink = true;
          if (look.blank) ink = false;
          put(image, column * 9 + x, row * 14 + y, ink ? look.ink : look.paper);
        }
      }
    }
  }
  return image;
}

Image renderColourText(const pc::Adapter& adapter, int columns) {
  Image image = blank(columns * 8, 200);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < columns; ++column) {
      // A row takes 2 * columns bytes, so row 1 starts 160 bytes on with 80 columns and 80 bytes
      // on with 40.
      const std::size_t at = adapter.displayStart + 2u * static_cast<std::size_t>(row * columns + column);
      const std::uint8_t code = adapter.read(at);
      const std::uint8_t attribute = adapter.read(at + 1);
      const std::uint32_t ink = kColourPalette[attribute & 0x0F];
      // Bit 7 is dropped, so paper is one of the eight dark colours: 0x9F is white on blue.
      const std::uint32_t paper = kColourPalette[(attribute >> 4) & 0x07];
      const auto& glyph = pc::kColourCharacters[code];
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const bool set = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
          put(image, column * 8 + x, row * 8 + y, set ? ink : paper);
        }
      }
    }
  }
  return image;
}

Image renderGraphics(const pc::Adapter& adapter) {
  Image image = blank(pc::cga::kWidth, pc::cga::kHeight);
  const auto palette = graphicsPalette(adapter.colourSelect);
  for (int y = 0; y < pc::cga::kHeight; ++y) {
    for (int x = 0; x < pc::cga::kWidth; ++x) {
      // The pixel's value indexes four colours, so it has to be 0 to 3.
      put(image, x, y, palette[static_cast<std::size_t>(pc::cga::readPixel(adapter, x, y))]);
    }
  }
  return image;
}

}  // namespace

// The three fixed colours lie two entries apart in kColourPalette. For 0x31, bright is 8 and first
// is 3, which gives entries 1, 11, 13 and 15.
std::array<std::uint32_t, 4> graphicsPalette(std::uint8_t colourSelect) {
  const std::size_t bright = (colourSelect & 0x10) != 0 ? 8 : 0;
  const std::size_t first = (colourSelect & 0x20) != 0 ? 3 : 2;  // cyan, magenta, white or green, red, brown
  return {kColourPalette[colourSelect & 0x0F], kColourPalette[first + bright], kColourPalette[first + 2 + bright],
          kColourPalette[first + 4 + bright]};
}

Image renderScreen(const pc::Adapter& adapter) {
  // An absent adapter gives a black picture, and its mode is not consulted.
  if (!adapter.present()) {
    return adapter.kind() == pc::AdapterKind::Mono ? blank(720, 350) : blank(640, 200);
  }
  if (adapter.kind() == pc::AdapterKind::Mono) return renderMono(adapter);
  const pc::ModeInfo info = pc::modeInfo(adapter.mode);
  if (info.graphics) return renderGraphics(adapter);
  return renderColourText(adapter, info.columns);
}

bool writePng(const std::string& path, const Image& image) {
  // The deleter closes the file on every return below. A false result after this point can leave
  // an incomplete file behind.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // With no error handler given above, libpng reports an error by jumping back here, so this must
  // come before the writing calls.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    // The image's rows are already packed 8-bit RGB, as the header declares, so they go out
    // unconverted.
    png_write_row(png, image.rgb.data() + 3 * static_cast<std::size_t>(y * image.width));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace host
