// Build step: turns Linux console fonts (PSF version 1 with a Unicode table)
// into the glyphs of the PC character set, in code-page-437 order, as C++.
//   psf_to_cp437 OUTPUT.cpp NAME FONT.psf [NAME FONT.psf]...
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "pc/codepage437.h"

namespace {

struct Font {
  int height = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;
  std::map<char32_t, std::size_t> glyphOf;  // Unicode code point -> glyph
};

bool readPsf1(const std::string& path, Font& font, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) {
    error = "not a PSF version 1 font";
    return false;
  }
  const int mode = bytes[2];
  font.height = bytes[3];
  const std::size_t count = (mode & 1) ? 512 : 256;
  const std::size_t tableStart = 4 + count * static_cast<std::size_t>(font.height);
  if (!(mode & 2) || bytes.size() < tableStart) {
    error = "the font has no Unicode table";
    return false;
  }
  for (std::size_t g = 0; g < count; ++g) {
    const auto* at = bytes.data() + 4 + g * static_cast<std::size_t>(font.height);
    font.glyphs.emplace_back(at, at + font.height);
  }
  std::size_t glyph = 0;
  bool inSequence = false;
  for (std::size_t i = tableStart; i + 1 < bytes.size() && glyph < count; i += 2) {
    const char32_t code = bytes[i] | (bytes[i + 1] << 8);
    if (code == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (code == 0xFFFE) {
      inSequence = true;  // combining sequences are of no use here
    } else if (!inSequence) {
      font.glyphOf.emplace(code, glyph);
    }
  }
  return true;
}

// Our own drawings of the few characters of the PC set these fonts lack (and
// of the two pointers, which they draw as arrows), 8 rows high; taller fonts
// repeat rows.
const std::map<int, std::array<const char*, 8>> kOwnGlyphs = {
    {0x10, {"#.......", "###.....", "#####...", "#######.", "#####...", "###.....", "#.......", "........"}},
    {0x11, {"......#.", "....###.", "..#####.", "#######.", "..#####.", "....###.", "......#.", "........"}},
    {0x9E, {"##......", "#.#.#...", "##.###..", "#...#...", "#...#.#.", "#....#..", "........", "........"}},
    {0xA9, {"........", "........", "........", "#######.", "##......", "##......", "........", "........"}},
    {0xEC, {"........", "........", ".##.##..", "#..#..#.", "#..#..#.", ".##.##..", "........", "........"}},
    {0xEF, {"........", ".####...", "##..##..", "##..##..", "##..##..", "##..##..", "........", "........"}},
    {0xF0, {"........", "######..", "........", "######..", "........", "######..", "........", "........"}},
    {0xFC, {"#.##....", ".#..#...", ".#..#...", ".#..#...", "........", "........", "........", "........"}},
};

std::vector<std::uint8_t> ownGlyph(const std::array<const char*, 8>& design, int height) {
  std::vector<std::uint8_t> rows;
  for (int r = 0; r < height; ++r) {
    const char* row = design[static_cast<std::size_t>(r * 8 / height)];
    std::uint8_t bits = 0;
    for (int c = 0; c < 8; ++c) bits = static_cast<std::uint8_t>(bits | (row[c] == '#' ? 0x80 >> c : 0));
    rows.push_back(bits);
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 2) % 2 != 0) {
    std::cerr << "usage: psf_to_cp437 OUTPUT.cpp NAME FONT.psf [NAME FONT.psf]...\n";
    return 2;
  }
  std::string out =
      "// Made by the build from Debian's console fonts (public domain); do not edit.\n"
      "#include \"pc/character_rom.h\"\n\nnamespace pc {\n";
  for (int arg = 2; arg + 1 < argc; arg += 2) {
    Font font;
    std::string error;
    if (!readPsf1(argv[arg + 1], font, error)) {
      std::cerr << argv[arg + 1] << ": " << error << '\n';
      return 1;
    }
    out += "\nconst std::array<std::array<std::uint8_t, " + std::to_string(font.height) + ">, 256> " + argv[arg] +
           " = {{\n";
    for (int code = 0; code < 256; ++code) {
      const char32_t unicode = code == 0 ? U' ' : pc::kCodePage437[static_cast<std::size_t>(code)];
      const auto found = font.glyphOf.find(unicode);
      std::vector<std::uint8_t> glyph;
      if (const auto own = kOwnGlyphs.find(code); own != kOwnGlyphs.end()) {
        glyph = ownGlyph(own->second, font.height);
      } else if (found != font.glyphOf.end()) {
        glyph = font.glyphs[found->second];
      } else {
        std::fprintf(stderr, "%s: no glyph for character 0x%02X (U+%04X)\n", argv[arg + 1], code,
                     static_cast<unsigned>(unicode));
        return 1;
      }
      out += "    {";
      for (int row = 0; row < font.height; ++row) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", glyph[static_cast<std::size_t>(row)]);
        out += std::string(row ? ", " : "") + hex;
      }
      out += "},\n";
    }
    out += "}};\n";
  }
  out += "\n}  // namespace pc\n";
  std::ofstream(argv[1], std::ios::binary) << out;
  return 0;
}
