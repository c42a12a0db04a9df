// The adapters' character generators as the build renders them from the
// pixel fonts: every code has its ROM shape, double lines are double, the
// pointers are triangles, and the monochrome adapter's lines join across its
// ninth column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/render/screen_renderer.h"
#include "pc/character_rom.h"
#include "pc/machine.h"

namespace {

template <std::size_t Rows>
using Glyph = std::array<std::uint8_t, Rows>;

template <std::size_t Rows>
using CharacterSet = std::array<Glyph<Rows>, 256>;

template <std::size_t Rows>
int inkCount(const Glyph<Rows>& glyph) {
  int count = 0;
  for (const std::uint8_t row : glyph) count += __builtin_popcount(row);
  return count;
}

// The glyph as text, one line a row, for failure messages.
template <std::size_t Rows>
std::string picture(const Glyph<Rows>& glyph) {
  std::string text;
  for (const std::uint8_t row : glyph) {
    for (int x = 0; x < 8; ++x) text += (row & (0x80 >> x)) != 0 ? '#' : '.';
    text += '\n';
  }
  return text;
}

bool isBlankCode(int code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

template <std::size_t Rows>
void expectEveryCodeDrawn(const CharacterSet<Rows>& set, const char* name) {
  for (int code = 0; code < 256; ++code) {
    const int ink = inkCount(set[static_cast<std::size_t>(code)]);
    if (isBlankCode(code)) {
      EXPECT_EQ(ink, 0) << name << " code 0x" << std::hex << code << " is a blank";
    } else {
      EXPECT_GT(ink, 0) << name << " code 0x" << std::hex << code << " has no shape";
    }
  }
}

TEST(CharacterRom, EveryCodeButTheBlanksHasAShape) {
  expectEveryCodeDrawn(pc::kMonoCharacters, "monochrome");
  expectEveryCodeDrawn(pc::kColourCharacters, "colour");
}

// Rows whose eight pixels are all set.
template <std::size_t Rows>
int fullRows(const Glyph<Rows>& glyph) {
  int count = 0;
  for (const std::uint8_t row : glyph) count += row == 0xFF ? 1 : 0;
  return count;
}

// Runs of set pixels in a row: one for a single vertical line, two for a double.
int runs(std::uint8_t row) {
  int count = 0;
  for (int x = 0; x < 8; ++x) {
    const bool set = (row & (0x80 >> x)) != 0;
    const bool leftSet = x > 0 && (row & (0x80 >> (x - 1))) != 0;
    if (set && !leftSet) ++count;
  }
  return count;
}

template <std::size_t Rows>
void expectDoubleLinesDouble(const CharacterSet<Rows>& set, const char* name) {
  struct Pair {
    int doubled;
    int single;
  };
  const Pair pairs[] = {{0xCD, 0xC4}, {0xBA, 0xB3}, {0xC9, 0xDA}, {0xBB, 0xBF}, {0xC8, 0xC0}, {0xBC, 0xD9},
                        {0xCE, 0xC5}, {0xCC, 0xC3}, {0xB9, 0xB4}, {0xCB, 0xC2}, {0xCA, 0xC1}};
  for (const Pair& pair : pairs) {
    EXPECT_NE(set[static_cast<std::size_t>(pair.doubled)], set[static_cast<std::size_t>(pair.single)])
        << name << " 0x" << std::hex << pair.doubled << " is drawn as its single-line 0x" << pair.single;
  }
  EXPECT_EQ(fullRows(set[0xCD]), 2) << name << " double horizontal\n" << picture(set[0xCD]);
  EXPECT_EQ(fullRows(set[0xC4]), 1) << name << " single horizontal\n" << picture(set[0xC4]);
  for (std::size_t row = 0; row < Rows; ++row) {
    EXPECT_EQ(runs(set[0xBA][row]), 2) << name << " double vertical, row " << row << "\n" << picture(set[0xBA]);
    EXPECT_EQ(runs(set[0xB3][row]), 1) << name << " single vertical, row " << row << "\n" << picture(set[0xB3]);
  }
}

TEST(CharacterRom, DoubleLinesAreNotTheSingleOnes) {
  expectDoubleLinesDouble(pc::kMonoCharacters, "monochrome");
  expectDoubleLinesDouble(pc::kColourCharacters, "colour");
}

enum class Points { Up, Down, Right, Left };

// Pixels on each line across the direction a shape points, from its tip to
// its base, with the blank lines around the shape left out.
template <std::size_t Rows>
std::vector<int> widthsFromTip(const Glyph<Rows>& glyph, Points points) {
  std::vector<int> widths;
  const bool byRows = points == Points::Up || points == Points::Down;
  const int lines = byRows ? static_cast<int>(Rows) : 8;
  for (int line = 0; line < lines; ++line) {
    int width = 0;
    if (byRows) {
      width = __builtin_popcount(glyph[static_cast<std::size_t>(line)]);
    } else {
      for (const std::uint8_t row : glyph) width += (row & (0x80 >> line)) != 0 ? 1 : 0;
    }
    widths.push_back(width);
  }
  if (points == Points::Down || points == Points::Right) std::reverse(widths.begin(), widths.end());
  while (!widths.empty() && widths.front() == 0) widths.erase(widths.begin());
  while (!widths.empty() && widths.back() == 0) widths.pop_back();
  return widths;
}

// A solid triangle widens from its tip to its base and never narrows again;
// an arrow narrows from its head to its shaft.
bool isTriangle(const std::vector<int>& widths) {
  if (widths.size() < 2 || widths.front() >= widths.back()) return false;
  for (std::size_t i = 1; i < widths.size(); ++i) {
    if (widths[i] < widths[i - 1]) return false;
  }
  return true;
}

template <std::size_t Rows>
void expectTrianglesNotArrows(const CharacterSet<Rows>& set, const char* name) {
  struct Pointer {
    int triangle;
    int arrow;
    Points points;
  };
  const Pointer pointers[] = {
      {0x1E, 0x18, Points::Up}, {0x1F, 0x19, Points::Down}, {0x10, 0x1A, Points::Right}, {0x11, 0x1B, Points::Left}};
  for (const Pointer& pointer : pointers) {
    const auto& triangle = set[static_cast<std::size_t>(pointer.triangle)];
    const auto& arrow = set[static_cast<std::size_t>(pointer.arrow)];
    EXPECT_NE(triangle, arrow) << name << " 0x" << std::hex << pointer.triangle;
    EXPECT_TRUE(isTriangle(widthsFromTip(triangle, pointer.points)))
        << name << " 0x" << std::hex << pointer.triangle << " is no triangle\n" << picture(triangle);
    EXPECT_FALSE(isTriangle(widthsFromTip(arrow, pointer.points)))
        << name << " 0x" << std::hex << pointer.arrow << " is no arrow\n" << picture(arrow);
  }
}

TEST(CharacterRom, TheTrianglePointersAreNotTheArrows) {
  expectTrianglesNotArrows(pc::kMonoCharacters, "monochrome");
  expectTrianglesNotArrows(pc::kColourCharacters, "colour");
}

template <std::size_t Rows>
void expectGreekDistinct(const CharacterSet<Rows>& set, const char* name) {
  // Alpha, Gamma, Omega, phi, and the Latin letters each could be taken for.
  const int greek[] = {0xE0, 0xE2, 0xEA, 0xED};
  const int latin[] = {'a', 'r', 'O', 'o'};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& letter = set[static_cast<std::size_t>(greek[i])];
    EXPECT_NE(letter, set[static_cast<std::size_t>(latin[i])]) << name << " 0x" << std::hex << greek[i];
    for (std::size_t j = i + 1; j < 4; ++j) {
      EXPECT_NE(letter, set[static_cast<std::size_t>(greek[j])])
          << name << " 0x" << std::hex << greek[i] << " and 0x" << greek[j];
    }
  }
  // Gamma: a bar on top of a stem on the left, and nothing under the bar's right end.
  const auto& gamma = set[0xE2];
  std::size_t top = 0;
  while (top < Rows && gamma[top] == 0) ++top;
  ASSERT_LT(top + 3, Rows) << name << " Gamma\n" << picture(gamma);
  EXPECT_GE(__builtin_popcount(gamma[top]), 5) << name << " Gamma's bar\n" << picture(gamma);
  EXPECT_EQ(gamma[top + 3] & 0x0F, 0) << name << " Gamma's right side under the bar\n" << picture(gamma);
  EXPECT_EQ(gamma[top + 3], gamma[top + 4]) << name << " Gamma's stem\n" << picture(gamma);
}

TEST(CharacterRom, GreekLettersAreTheirOwnShapes) {
  expectGreekDistinct(pc::kMonoCharacters, "monochrome");
  expectGreekDistinct(pc::kColourCharacters, "colour");
}

// Rows as read off the rendered fonts and checked by eye against the adapters'
// ROM characters.
TEST(CharacterRom, KnownGlyphsMatchTheirRows) {
  struct Colour {
    int code;
    Glyph<8> rows;
  };
  const Colour colour[] = {
      {'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
      {0x01, {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},  // smiling face
      {0xE0, {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},  // alpha
      {0xE2, {0x00, 0xFC, 0xCC, 0xC0, 0xC0, 0xC0, 0xC0, 0x00}},  // Gamma
      {0xEA, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},  // Omega
      {0xED, {0x06, 0x0C, 0x7E, 0xDB, 0xDB, 0x7E, 0x30, 0x60}},  // phi
      {0xCD, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}},  // double horizontal
  };
  for (const Colour& glyph : colour) {
    EXPECT_EQ(pc::kColourCharacters[static_cast<std::size_t>(glyph.code)], glyph.rows)
        << "colour 0x" << std::hex << glyph.code << "\n"
        << picture(pc::kColourCharacters[static_cast<std::size_t>(glyph.code)]);
  }
  struct Mono {
    int code;
    Glyph<14> rows;
  };
  const Mono mono[] = {
      {'A', {0x00, 0x00, 0x08, 0x1C, 0x36, 0x63, 0x63, 0x7F, 0x63, 0x63, 0x63, 0x00, 0x00, 0x00}},
      {0x14, {0x00, 0x00, 0x7F, 0xDB, 0xDB, 0xDB, 0x7B, 0x1B, 0x1B, 0x1B, 0x1B, 0x00, 0x00, 0x00}},  // pilcrow
      {0xC4, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {0xCD, {0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {0xED, {0x00, 0x00, 0x03, 0x06, 0x7E, 0xDB, 0xDB, 0xF3, 0x7E, 0x60, 0xC0, 0x00, 0x00, 0x00}},  // phi
  };
  for (const Mono& glyph : mono) {
    EXPECT_EQ(pc::kMonoCharacters[static_cast<std::size_t>(glyph.code)], glyph.rows)
        << "monochrome 0x" << std::hex << glyph.code << "\n"
        << picture(pc::kMonoCharacters[static_cast<std::size_t>(glyph.code)]);
  }
}

// On the monochrome screen: runs of ink along a pixel row or column of the picture.
bool inked(const host::Image& image, int x, int y) { return image.pixel(x, y)[0] != 0; }

TEST(CharacterRom, MonochromeLinesJoinAcrossTheNinthColumnAndLettersKeepItBlank) {
  pc::MachineConfig config;
  pc::Machine machine(config);
  auto& mono = machine.monoAdapter();
  const auto put = [&](int row, int column, int code) {
    mono.writeWord(2u * static_cast<std::size_t>(row * 80 + column), static_cast<std::uint16_t>(0x0700 | code));
  };
  for (int column = 0; column < 3; ++column) {
    put(0, column, 0xCD);  // double horizontal
    put(1, column, 0xC4);  // single horizontal
    put(2, column, 0xDB);  // full block
  }
  for (int row = 3; row < 6; ++row) put(row, 0, 0xBA);  // double vertical
  for (int column = 0; column < 26; ++column) put(6, column, 'A' + column);
  const host::Image image = host::renderScreen(mono);

  const auto wholeRow = [&](int y) {
    for (int x = 0; x < 27; ++x) {
      if (!inked(image, x, y)) return false;
    }
    return true;
  };
  EXPECT_TRUE(wholeRow(5) && !wholeRow(6) && wholeRow(7)) << "two unbroken double lines";
  EXPECT_TRUE(wholeRow(14 + 7)) << "an unbroken single line";
  for (int y = 28; y < 42; ++y) EXPECT_TRUE(wholeRow(y)) << "the blocks fill all nine columns, row " << y;
  for (int y = 42; y < 84; ++y) {
    EXPECT_TRUE(inked(image, 2, y) && inked(image, 3, y) && !inked(image, 4, y) && inked(image, 5, y))
        << "double vertical line, pixel row " << y;
  }
  for (int column = 0; column < 26; ++column) {
    for (int y = 84; y < 98; ++y) {
      EXPECT_FALSE(inked(image, column * 9 + 8, y)) << "letter " << static_cast<char>('A' + column) << ", row " << y;
    }
  }
}

}  // namespace
