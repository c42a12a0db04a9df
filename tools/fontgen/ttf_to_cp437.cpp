// Build step: renders the pixel fonts of the adapters' character generators
// (TrueType outlines on a whole-pixel grid) into the glyphs of the PC
// character set, in code-page-437 order, as C++.
//   ttf_to_cp437 OUTPUT.cpp NAME FONT.ttf PIXELS_PER_EM [NAME FONT.ttf PIXELS_PER_EM]...
// Each glyph is rendered in monochrome without hinting at the size where the
// font's grid is whole pixels, and placed in the cell by the font's ascent, so
// it sits where the adapter's ROM had it. A 9-pixel cell keeps its first eight
// columns in the table; the ninth must be what the monochrome adapter draws by
// itself (a copy of the eighth for 0xC0-0xDF, blank for the rest), and the
// build fails if the font says otherwise.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "pc/codepage437.h"

namespace {

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// The character cell in pixels, from the font's own metrics.
struct Cell {
  int width = 0;
  int height = 0;
  int ascent = 0;  // rows above the baseline
};

// One glyph: a row of pixels a word, the leftmost pixel in bit 15.
using Glyph = std::vector<std::uint16_t>;

// The font pack draws the Greek letters anew for its wider character set and
// keeps the ROM's own drawings of these codes (Greek letters shaped as maths
// symbols) under look-alike code points. The 8x8 ROM draws 0xE1 as a beta with
// a descender; the 14-row ROM draws it as the sharp s its code point names.
struct RomDrawing {
  int code;
  char32_t unicode;
  int onlyForRows;  // 0: in every set
};
constexpr RomDrawing kRomDrawings[] = {
    {0xE0, U'\u0251', 0}, {0xE1, U'\u03D0', 8}, {0xE2, U'\u1D26', 0}, {0xE3, U'\u1D28', 0},
    {0xE4, U'\u2211', 0}, {0xE5, U'\u01A1', 0}, {0xE7, U'\u1D1B', 0}, {0xE8, U'\u0278', 0},
    {0xEA, U'\u2126', 0}, {0xEB, U'\u1E9F', 0}, {0xED, U'\u2205', 0}, {0xEE, U'\u2208', 0},
};

char32_t romCodePoint(int code, int rows) {
  for (const RomDrawing& drawing : kRomDrawings) {
    if (drawing.code == code && (drawing.onlyForRows == 0 || drawing.onlyForRows == rows)) return drawing.unicode;
  }
  return pc::kCodePage437[static_cast<std::size_t>(code)];
}

constexpr int kFirstLineCharacter = 0xC0;
constexpr int kLastLineCharacter = 0xDF;

// Font units to whole pixels; false if they are not whole pixels at this size.
bool toPixels(long units, int unitsPerEm, int pixelsPerEm, int& pixels) {
  if ((units * pixelsPerEm) % unitsPerEm != 0) return false;
  pixels = static_cast<int>(units * pixelsPerEm / unitsPerEm);
  return true;
}

bool openFont(FT_Library library, const char* path, int pixelsPerEm, Face& face, Cell& cell, std::string& error) {
  FT_Face opened = nullptr;
  if (FT_New_Face(library, path, 0, &opened) != 0) {
    error = "cannot open the font";
    return false;
  }
  face.reset(opened);
  if (!FT_IS_SCALABLE(opened) || FT_Set_Pixel_Sizes(opened, 0, static_cast<FT_UInt>(pixelsPerEm)) != 0) {
    error = "cannot set the font's size";
    return false;
  }
  int descent = 0;
  const int unitsPerEm = opened->units_per_EM;
  if (!toPixels(opened->ascender, unitsPerEm, pixelsPerEm, cell.ascent) ||
      !toPixels(-opened->descender, unitsPerEm, pixelsPerEm, descent) ||
      !toPixels(opened->max_advance_width, unitsPerEm, pixelsPerEm, cell.width)) {
    error = "the font's metrics are not whole pixels at " + std::to_string(pixelsPerEm) + " pixels per em";
    return false;
  }
  cell.height = cell.ascent + descent;
  if (cell.width < 8 || cell.width > 9 || cell.height < 1) {
    error = "a cell of " + std::to_string(cell.width) + "x" + std::to_string(cell.height) + " pixels is no adapter's";
    return false;
  }
  return true;
}

// Renders one glyph into its cell. Pixels outside the cell (the monochrome
// font has one stray pixel above its 'Y') are no part of a 14-row ROM glyph:
// they are left out and counted in outside.
bool renderGlyph(FT_Face face, const Cell& cell, char32_t unicode, Glyph& glyph, int& outside, std::string& error) {
  const FT_UInt index = FT_Get_Char_Index(face, unicode);
  if (index == 0) {
    error = "the font has no glyph";
    return false;
  }
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING) != 0) {
    error = "the glyph does not render";
    return false;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.rows > 0 && (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.pitch < 0)) {
    error = "the glyph is not rendered as a monochrome bitmap";
    return false;
  }
  glyph.assign(static_cast<std::size_t>(cell.height), 0);
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    const unsigned char* line = bitmap.buffer + static_cast<std::size_t>(r) * static_cast<unsigned>(bitmap.pitch);
    for (unsigned c = 0; c < bitmap.width; ++c) {
      if ((line[c / 8] & (0x80 >> (c % 8))) == 0) continue;
      const int x = slot->bitmap_left + static_cast<int>(c);
      const int y = cell.ascent - slot->bitmap_top + static_cast<int>(r);
      if (x < 0 || x >= cell.width || y < 0 || y >= cell.height) {
        ++outside;
        continue;
      }
      auto& row = glyph[static_cast<std::size_t>(y)];
      row = static_cast<std::uint16_t>(row | (0x8000 >> x));
    }
  }
  return true;
}

// The monochrome adapter draws the ninth column itself: the eighth again for
// the line characters, so that lines join, and blank for every other code.
bool ninthColumnIsTheAdapters(const Glyph& glyph, int code) {
  const bool copiesEighth = code >= kFirstLineCharacter && code <= kLastLineCharacter;
  for (const std::uint16_t row : glyph) {
    const bool eighth = (row & 0x0100) != 0;
    const bool ninth = (row & 0x0080) != 0;
    if (ninth != (copiesEighth && eighth)) return false;
  }
  return true;
}

bool appendTable(std::string& out, const char* name, const char* path, int pixelsPerEm, FT_Library library,
                 std::string& error) {
  Face face;
  Cell cell;
  if (!openFont(library, path, pixelsPerEm, face, cell, error)) return false;
  out += "\nconst std::array<std::array<std::uint8_t, " + std::to_string(cell.height) + ">, 256> " + name + " = {{\n";
  for (int code = 0; code < 256; ++code) {
    const char32_t unicode = romCodePoint(code, cell.height);
    char where[48];
    std::snprintf(where, sizeof where, "character 0x%02X (U+%04X): ", code, static_cast<unsigned>(unicode));
    Glyph glyph;
    int outside = 0;
    if (!renderGlyph(face.get(), cell, unicode, glyph, outside, error)) {
      error = where + error;
      return false;
    }
    if (outside > 0) std::cout << path << ": " << where << outside << " pixel(s) outside the cell left out\n";
    if (cell.width == 9 && !ninthColumnIsTheAdapters(glyph, code)) {
      error = where + std::string("its ninth column is not the one the adapter draws");
      return false;
    }
    out += "    {";
    for (std::size_t row = 0; row < glyph.size(); ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", glyph[row] >> 8);
      out += std::string(row ? ", " : "") + hex;
    }
    out += "},\n";
  }
  out += "}};\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    std::cerr << "usage: ttf_to_cp437 OUTPUT.cpp NAME FONT.ttf PIXELS_PER_EM [NAME FONT.ttf PIXELS_PER_EM]...\n";
    return 2;
  }
  FT_Library opened = nullptr;
  if (FT_Init_FreeType(&opened) != 0) {
    std::cerr << "ttf_to_cp437: FreeType does not start\n";
    return 1;
  }
  const Library library(opened);
  std::string out =
      "// Made by the build from the fonts of Debian's fonts-pc (CC BY-SA 4.0); do not edit.\n"
      "#include \"pc/character_rom.h\"\n\nnamespace pc {\n";
  for (int arg = 2; arg + 2 < argc; arg += 3) {
    const int pixelsPerEm = std::atoi(argv[arg + 2]);
    std::string error = "pixels per em must be a positive number";
    if (pixelsPerEm <= 0 || !appendTable(out, argv[arg], argv[arg + 1], pixelsPerEm, library.get(), error)) {
      std::cerr << argv[arg + 1] << ": " << error << '\n';
      return 1;
    }
  }
  out += "\n}  // namespace pc\n";
  std::ofstream file(argv[1], std::ios::binary);
  file << out;
  file.close();
  if (!file) {
    std::cerr << argv[1] << ": cannot write\n";
    return 1;
  }
  return 0;
}
