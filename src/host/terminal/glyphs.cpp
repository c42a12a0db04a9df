#include "host/terminal/glyphs.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "pc/codepage437.h"

namespace host {

namespace {

constexpr char kShiftOut = 0x0E;  // to the line-drawing set
constexpr char kShiftIn = 0x0F;   // back to ASCII

// 0x00-0x1F: faces, suits, notes, arrows and triangles.
constexpr char kLowAscii[] = " oo*`**~#oooodd*><|!PS-|^v><m-^v";
// 0x80-0xAF: accented letters, currency signs, fractions and quotes.
constexpr char kHighAscii[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--?" "?!<>";
// 0xB3-0xDA: single and double lines as the line-drawing set's lines and corners.
constexpr char kLines[] = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
// 0xE0-0xFF: Greek letters and mathematical signs; '@' marks a line-drawing character below.
constexpr char kMathAscii[] = "aBGpSsutFTOd8fen=@@@()/~@@.vn2# ";

Glyph lineDrawing(char c) { return {std::string{kShiftOut, c, kShiftIn}}; }

Glyph asciiGlyph(std::uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return {std::string(1, static_cast<char>(code))};
  if (code < 0x20) {
    const char c = kLowAscii[code];
    return c == '`' || c == '~' || c == 'm' ? lineDrawing(c) : Glyph{std::string(1, c)};
  }
  if (code == 0x7F) return {"^"};
  if (code >= 0x80 && code < 0xB0) return {std::string(1, kHighAscii[code - 0x80])};
  if (code >= 0xB0 && code <= 0xB2) return lineDrawing('a');  // the shades: a checkerboard
  if (code >= 0xB3 && code <= 0xDA) return lineDrawing(kLines[code - 0xB3]);
  switch (code) {
    case 0xDB: return {" ", true};           // full block
    case 0xDC: return lineDrawing('s');      // lower half: the bottom scan line
    case 0xDD: case 0xDE: return lineDrawing('x');
    case 0xDF: return lineDrawing('o');      // upper half: the top scan line
    case 0xE3: return lineDrawing('{');      // pi
    case 0xF1: return lineDrawing('g');      // plus or minus
    case 0xF2: return lineDrawing('z');      // greater or equal
    case 0xF3: return lineDrawing('y');      // less or equal
    case 0xF8: return lineDrawing('f');      // degree
    case 0xF9: return lineDrawing('~');      // bullet
    default: break;
  }
  return {std::string(1, kMathAscii[code - 0xE0])};
}

}  // namespace

Glyph glyphOf(std::uint8_t code, Charset charset) {
  if (charset == Charset::Ascii) return asciiGlyph(code);
  Glyph glyph;
  pc::appendCodePage437(glyph.bytes, code);
  return glyph;
}

bool localeIsUtf8(std::string& codeset) {
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = before != nullptr ? before : "C";
  std::setlocale(LC_CTYPE, "");
  codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, saved.c_str());
  return codeset == "UTF-8" || codeset == "utf8";
}

}  // namespace host
