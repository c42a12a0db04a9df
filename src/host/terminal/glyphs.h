#pragma once

#include <cstdint>
#include <string>

namespace host {

// What the terminal takes: UTF-8, or (under a locale of another character
// set) ASCII and the DEC line-drawing set.
enum class Charset { Utf8, Ascii };

// How a character of the PC's set is written into one terminal cell.
struct Glyph {
  std::string bytes;
  bool inverse = false;  // drawn as a blank in the cell's ink (a full block in ASCII)
};

// In UTF-8 the character itself; in ASCII the nearest ASCII letter or sign, or
// the line-drawing character (shifted in and out) for lines, corners and shades.
Glyph glyphOf(std::uint8_t code, Charset charset);

// Where ASCII is used, the terminal's second character set is made the DEC
// line-drawing set once, before any glyph is written.
inline constexpr char kLineDrawingSet[] = "\x1B)0";

// Whether the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8, and its name.
bool localeIsUtf8(std::string& codeset);

}  // namespace host
