/*
 * Reads Hershey glyph records, packs them into a binary stroke font, and prints such a font as
 * text. parseJhf yields glyphs with y downwards around a centre; buildStrokeFont moves them to a
 * left, lowest-point origin with y upwards and writes each point as a 16-bit word. describeFont
 * unpacks words of that layout from a loaded font and draws them. Glyph order matters throughout,
 * as index 0 stands for character 32.
 */
#include "hershey.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace font {

namespace {

// Coordinates are letters counted from 'R': 'M' is -5, 'R' is 0 and 'W' is 5.
int coordinate(char c) { return c - 'R'; }

void putWord(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t word) {
  out[at] = static_cast<std::uint8_t>(word & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(word >> 8);
}

// As y grows downwards, the lowest point has the largest y. The search starts from 0, so the
// result is never negative.
int lowestPoint(const std::vector<HersheyGlyph>& glyphs) {
  int lowest = 0;
  for (const auto& g : glyphs) {
    for (const auto& stroke : g.strokes) {
      for (const Point& p : stroke) lowest = std::max(lowest, p.y);
    }
  }
  return lowest;
}

}  // namespace

std::vector<HersheyGlyph> parseJhf(std::string_view text, std::string& error) {
  std::vector<HersheyGlyph> glyphs;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // Five columns of glyph number, three of pair count and the first pair make ten characters.
    if (line.size() < 10) {
      error = "record " + std::to_string(glyphs.size() + 1) + " is too short";
      return {};
    }
    // The count includes the left and right pair, so a count of 3 leaves two points. Text that is
    // no number gives 0 and is rejected below.
    const int pairs = std::atoi(line.substr(5, 3).c_str());
    std::string data = line.substr(8);
    // The size is tested before getline, so a record that is already full does not swallow the
    // next one.
    while (static_cast<int>(data.size()) < 2 * pairs && std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      data += line;
    }
    if (pairs < 1 || static_cast<int>(data.size()) < 2 * pairs) {
      error = "record " + std::to_string(glyphs.size() + 1) + " ends early";
      return {};
    }
    HersheyGlyph glyph;
    glyph.left = coordinate(data[0]);
    glyph.right = coordinate(data[1]);
    std::vector<Point> stroke;
    for (int i = 1; i < pairs; ++i) {
      const char a = data[static_cast<std::size_t>(2 * i)];
      const char b = data[static_cast<std::size_t>(2 * i + 1)];
      // This pair is a mark, not a point: it ends the stroke, and the next point starts a new one.
      if (a == ' ' && b == 'R') {  // pen up
        if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
        stroke.clear();
        continue;
      }
      stroke.push_back({coordinate(a), coordinate(b)});
    }
    if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
    glyphs.push_back(std::move(glyph));
  }
  return glyphs;
}

namespace {
std::pair<int, int> capitalSpan(const std::vector<HersheyGlyph>& glyphs) {
  int top = 0, baseline = 0;
  // Without an 'H' at index 40 the span stays 0, 0, and capitalHeight then gives 1.
  if (glyphs.size() > 'H' - 32) {
    for (const auto& stroke : glyphs['H' - 32].strokes) {
      for (const Point& p : stroke) {
        top = std::min(top, p.y);
        baseline = std::max(baseline, p.y);
      }
    }
  }
  return {top, baseline};
}
}  // namespace

int capitalTop(const std::vector<HersheyGlyph>& glyphs) {
  // If 'H' runs from y -12 to 9 and the lowest descender reaches 16, this gives 28, while
  // capitalHeight gives 21.
  return lowestPoint(glyphs) - capitalSpan(glyphs).first;
}

int capitalHeight(const std::vector<HersheyGlyph>& glyphs) {
  const auto [top, baseline] = capitalSpan(glyphs);
  return std::max(1, baseline - top);
}

std::vector<std::uint8_t> buildStrokeFont(const std::vector<HersheyGlyph>& glyphs, double scale) {
  const int bottom = lowestPoint(glyphs);
  std::vector<std::uint8_t> strokes;
  std::vector<std::uint8_t> header(kwizzo::kStrokeFontHeader, 0);
  header[0] = 'A';
  header[1] = 'H';
  header[6] = 1;    // as the loader requires
  header[7] = '+';  // a stroke font
  putWord(header, 8, 128);
  const auto real = kwizzo::doubleToBasicReal(scale);
  std::copy(real.begin(), real.end(), header.begin() + 10);
  putWord(header, 14, static_cast<std::uint16_t>(capitalTop(glyphs)));
  for (int c = 0; c < 128; ++c) {
    // Written before the skip below, so a character without a glyph still gets an offset, equal to
    // the next one's, and reads as having no strokes.
    putWord(header, 16 + 2 * static_cast<std::size_t>(c), static_cast<std::uint16_t>(strokes.size()));
    const std::size_t index = static_cast<std::size_t>(c - 32);
    if (c < 32 || index >= glyphs.size()) continue;
    const HersheyGlyph& g = glyphs[index];
    header[274 + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::clamp(g.right - g.left, 0, 255));
    for (const auto& stroke : g.strokes) {
      for (std::size_t i = 0; i < stroke.size(); ++i) {
        const int x = std::clamp(stroke[i].x - g.left, 0, 127);
        const int y = std::clamp(bottom - stroke[i].y, 0, 127);
        // The top bit means draw to here, and is clear on a stroke's first point, which only moves
        // the pen. With x 5 and y 21 the word is 0x0295 for a first point and 0x8295 for a later
        // one. The clamps keep x and y within seven bits each, so neither spills into its
        // neighbour.
        const std::uint16_t word = static_cast<std::uint16_t>((i > 0 ? 0x8000 : 0) | (x << 7) | y);
        strokes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        strokes.push_back(static_cast<std::uint8_t>(word >> 8));
      }
    }
  }
  // One entry past the last character, so that its strokes have an end too.
  putWord(header, 16 + 2 * 128, static_cast<std::uint16_t>(strokes.size()));
  // Counts the bytes after the first ten, so it has to wait until the strokes are complete.
  putWord(header, 4, static_cast<std::uint16_t>(header.size() - 10 + strokes.size()));
  header.insert(header.end(), strokes.begin(), strokes.end());
  return header;
}

std::string describeFont(const kwizzo::StrokeFont& f, int onlyCharacter) {
  std::ostringstream out;
  char scale[32];
  std::snprintf(scale, sizeof scale, "%.6g", f.scale);
  out << "scale " << scale << " pixels a glyph unit at size 1; " << f.strokes.size() << " bytes of strokes\n";
  for (int c = 0; c < 128; ++c) {
    if (onlyCharacter >= 0 && c != onlyCharacter) continue;
    const kwizzo::GlyphStrokes glyph = kwizzo::glyphStrokes(f, c);
    if (glyph.words == 0 && f.widths[static_cast<std::size_t>(c)] == 0) continue;
    out << "\ncharacter " << c;
    if (c >= 32 && c < 127) out << " '" << static_cast<char>(c) << "'";
    out << ": width " << int{f.widths[static_cast<std::size_t>(c)]} << ", " << glyph.words << " words\n";
    // A picture at one character a glyph unit, y upwards.
    std::vector<std::string> picture(40, std::string(static_cast<std::size_t>(std::max<int>(f.widths[static_cast<std::size_t>(c)] + 1, 1)), '.'));
    int px = 0, py = 0;
    const auto mark = [&](int x, int y) {
      if (y >= 0 && y < static_cast<int>(picture.size()) && x >= 0) {
        auto& row = picture[picture.size() - 1 - static_cast<std::size_t>(y)];
        if (static_cast<std::size_t>(x) >= row.size()) row.resize(static_cast<std::size_t>(x) + 1, '.');
        row[static_cast<std::size_t>(x)] = '#';
      }
    };
    for (std::size_t i = 0; i < glyph.words; ++i) {
      const std::uint16_t w = glyph.word(i);
      // Words with this bit mark an outline or a fill; they carry no point and leave the pen where
      // it was.
      if ((w & 0x4000) != 0) {
        out << (w == kwizzo::kOpenOutline ? "  outline\n" : "  fill\n");
        continue;
      }
      const int x = (w >> 7) & 0x7F, y = w & 0x7F;
      if ((w & 0x8000) != 0) {
        // One step a unit along the longer axis leaves no gaps: (0,0) to (4,2) takes 4 steps, with
        // y going 0, 0, 1, 1, 2. A line of no length has 0 steps, hence the guard against dividing
        // by zero.
        const int steps = std::max(std::abs(x - px), std::abs(y - py));
        for (int s = 0; s <= steps; ++s) {
          mark(px + (steps ? (x - px) * s / steps : 0), py + (steps ? (y - py) * s / steps : 0));
        }
      }
      px = x;
      py = y;
    }
    while (!picture.empty() && picture.front().find('#') == std::string::npos) picture.erase(picture.begin());
    for (const auto& row : picture) out << "  " << row << '\n';
  }
  return out.str();
}

}  // namespace font
