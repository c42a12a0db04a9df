#include "graphics/stroke_font.h"

#include <cmath>

namespace kwizzo {

namespace {
std::uint16_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
}  // namespace

double basicRealToDouble(const std::array<std::uint8_t, 4>& b) {
  if (b[3] == 0) return 0.0;
  const std::uint32_t fraction = static_cast<std::uint32_t>(b[0] | (b[1] << 8) | ((b[2] & 0x7F) << 16));
  const double magnitude = (1.0 + fraction / 8388608.0) * std::ldexp(1.0, b[3] - 129);
  return (b[2] & 0x80) != 0 ? -magnitude : magnitude;
}

std::array<std::uint8_t, 4> doubleToBasicReal(double value) {
  if (value == 0.0 || !std::isfinite(value)) return {0, 0, 0, 0};
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(value), &exponent);  // 0.5 <= m < 1
  const auto fraction = static_cast<std::uint32_t>(std::lround((mantissa * 2.0 - 1.0) * 8388608.0)) & 0x7FFFFF;
  const int biased = exponent + 128;
  if (biased <= 0 || biased > 255) return {0, 0, 0, 0};
  return {static_cast<std::uint8_t>(fraction & 0xFF), static_cast<std::uint8_t>((fraction >> 8) & 0xFF),
          static_cast<std::uint8_t>(((fraction >> 16) & 0x7F) | (value < 0 ? 0x80 : 0)),
          static_cast<std::uint8_t>(biased)};
}

std::optional<StrokeFont> parseStrokeFont(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < kStrokeFontHeader) return std::nullopt;
  if (bytes[0] != 'A' || bytes[1] != 'H' || bytes[6] != 1) return std::nullopt;
  if (bytes[7] == kCharacterFontKind) return std::nullopt;
  if (static_cast<std::int16_t>(wordAt(bytes, 8)) <= 0) return std::nullopt;
  StrokeFont font;
  font.scale = basicRealToDouble({bytes[10], bytes[11], bytes[12], bytes[13]});
  for (std::size_t c = 0; c < font.offsets.size(); ++c) font.offsets[c] = wordAt(bytes, 16 + 2 * c);
  for (std::size_t c = 0; c < font.widths.size(); ++c) font.widths[c] = bytes[274 + c];
  font.strokes.assign(bytes.begin() + kStrokeFontHeader, bytes.end());
  return font;
}

GlyphStrokes glyphStrokes(const StrokeFont& font, int character) {
  const std::size_t c = static_cast<std::size_t>(character & 0x7F);
  const std::size_t begin = font.offsets[c];
  const std::size_t end = font.offsets[c + 1];
  const GlyphStrokes none{font.strokes.data(), 0};
  // A glyph whose two entries do not rise within the stroke data has no strokes.
  if (end < begin || end > font.strokes.size()) return none;
  // Nor has one whose range holds the start of another glyph: one entry out of
  // order (below the one before it, or above the one after it) would otherwise
  // give its neighbour the strokes of the glyphs in between.
  for (const std::uint16_t other : font.offsets) {
    if (other > begin && other < end) return none;
  }
  return {font.strokes.data() + begin, (end - begin) / 2};
}

}  // namespace kwizzo
