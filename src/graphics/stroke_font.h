#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The stroke font file qg.fnt: a header with the scale factor, a table of 129
// glyph offsets, 128 advance widths and the stroke words.
namespace kwizzo {

struct StrokeFont {
  double scale = 0;                           // pixels a glyph unit at size 1
  std::array<std::uint16_t, 129> offsets{};   // into the stroke data, rising
  std::array<std::uint8_t, 128> widths{};     // advance widths in glyph units
  std::vector<std::uint8_t> strokes;          // from byte 402 of the file
};

inline constexpr std::size_t kStrokeFontHeader = 402;
inline constexpr std::uint16_t kOpenOutline = 0x4001;
inline constexpr std::uint8_t kCharacterFontKind = 1;  // byte 7: a font of character cells

// The font in these bytes, or nothing when the file is short, has a wrong
// magic, a wrong byte 6, a character font's byte 7, or a non-positive word at
// offset 8. Glyph offsets are not checked here: a glyph whose offsets do not
// make a range within the stroke data is drawn as no strokes (glyphStrokes).
std::optional<StrokeFont> parseStrokeFont(const std::vector<std::uint8_t>& bytes);

// The old BASIC binary real: 23 fraction bits and a sign in bytes 0-2, the
// exponent in byte 3 (0 means 0); value = +-(1 + fraction / 2^23) * 2^(exponent - 129).
double basicRealToDouble(const std::array<std::uint8_t, 4>& bytes);
std::array<std::uint8_t, 4> doubleToBasicReal(double value);

// The stroke words of one character (its code's low 7 bits); none when its
// table entries do not rise within the stroke data, or hold another glyph's
// entry between them.
struct GlyphStrokes {
  const std::uint8_t* data = nullptr;
  std::size_t words = 0;
  std::uint16_t word(std::size_t i) const {
    return static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
};
GlyphStrokes glyphStrokes(const StrokeFont& font, int character);

}  // namespace kwizzo
