#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/stroke_font.h"

// Hershey stroke fonts in their .jhf text form, and their conversion to the
// game's stroke font file.
namespace font {

struct Point {
  int x = 0;  // to the right of the glyph's centre
  int y = 0;  // downwards
};

struct HersheyGlyph {
  int left = 0;
  int right = 0;
  std::vector<std::vector<Point>> strokes;  // pen down along each
};

// The glyphs of a .jhf file in order; a record may run on over several lines.
std::vector<HersheyGlyph> parseJhf(std::string_view text, std::string& error);

// A stroke font file of characters 32 onwards from the glyphs. The origin of
// each character is its left side at the font's lowest point, so that every
// coordinate is positive; `scale` is the pixels a glyph unit at size 1.
std::vector<std::uint8_t> buildStrokeFont(const std::vector<HersheyGlyph>& glyphs, double scale);

// The glyph units from the font's lowest point to the top of its capitals,
// and from the capitals' baseline to their top (both measured on "H").
int capitalTop(const std::vector<HersheyGlyph>& glyphs);
int capitalHeight(const std::vector<HersheyGlyph>& glyphs);

// A description of a font file: its header, and each glyph as stroke words and a picture.
std::string describeFont(const kwizzo::StrokeFont& font, int onlyCharacter = -1);

}  // namespace font
