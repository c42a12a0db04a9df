/*
 * Turns an adapter's memory back into characters. In text modes it copies character and attribute
 * pairs from the displayed page; in graphics modes it reads each cell's 64 pixels and looks the
 * pattern up in a table built once from the font. An absent adapter gives blank cells in the
 * mode's full size, so cell lookups still work.
 */
#include "pc/screen.h"

#include <array>
#include <unordered_map>

#include "pc/cga_pixels.h"
#include "pc/character_rom.h"
#include "pc/machine.h"

namespace pc {

namespace {

// The top row ends in the highest byte; readGraphicsCell must pack its pixels in the same order or
// no lookup will match.
std::uint64_t glyphBits(std::size_t code) {
  std::uint64_t bits = 0;
  for (const std::uint8_t row : kColourCharacters[code]) bits = (bits << 8) | row;
  return bits;
}

// Which characters have each 8x8 picture; printable ASCII first, then by code.
const std::unordered_map<std::uint64_t, std::vector<std::uint8_t>>& charactersByPicture() {
  static const auto table = [] {
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> map;
    for (std::size_t code = 0x20; code < 0x7F; ++code) map[glyphBits(code)].push_back(static_cast<std::uint8_t>(code));
    for (std::size_t code = 0; code < 256; ++code) {
      if (code < 0x20 || code >= 0x7F) map[glyphBits(code)].push_back(static_cast<std::uint8_t>(code));
    }
    return map;
  }();
  return table;
}

bool printable(std::uint8_t code) { return code >= 0x20 && code < 0x7F; }

}  // namespace

std::optional<CellCharacter> readGraphicsCell(const Adapter& adapter, int row, int column) {
  std::array<int, 64> pixels{};
  int first = -1;
  int second = -1;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int c = cga::readPixel(adapter, column * 8 + x, row * 8 + y);
      pixels[static_cast<std::size_t>(y * 8 + x)] = c;
      // The top left pixel sets the first colour and the next different one the second; a third
      // means the cell is no character.
      if (first < 0) {
        first = c;
      } else if (c != first && second < 0) {
        second = c;
      } else if (c != first && c != second) {
        return std::nullopt;
      }
    }
  }
  // A cell of one colour reads as a space, with that colour as both foreground and background.
  if (second < 0) return CellCharacter{' ', first, first};
  // The picture with `ink` as the set bits, and the characters that draw it.
  std::optional<CellCharacter> best;
  // Lowest wins. 512 exceeds the largest sum of the rest, 256 + 255, so being printable counts
  // first, then a background of 0, then the code: 'A' on colour 3 ranks 321, code 200 on colour 0
  // ranks 712.
  const auto rank = [](const CellCharacter& c) {
    return (printable(c.code) ? 0 : 512) + (c.background == 0 ? 0 : 256) + c.code;
  };
  // The pixels don't tell ink from paper, so both ways round are tried; a picture and its inverse
  // may both be in the font.
  for (const auto& [ink, paper] : {std::pair{first, second}, std::pair{second, first}}) {
    std::uint64_t bits = 0;
    for (const int p : pixels) bits = (bits << 1) | (p == ink ? 1u : 0u);
    const auto found = charactersByPicture().find(bits);
    if (found == charactersByPicture().end()) continue;
    const CellCharacter candidate{found->second.front(), ink, paper};
    if (!best || rank(candidate) < rank(*best)) best = candidate;
  }
  return best;
}

Screen readScreen(const Adapter& adapter) {
  Screen screen;
  screen.adapter = adapter.kind();
  screen.mode = adapter.mode();
  const ModeInfo info = modeInfo(adapter.mode());
  screen.graphics = info.graphics;
  screen.columns = info.columns;
  screen.rows = info.rows;
  const std::size_t cells = static_cast<std::size_t>(info.columns * info.rows);
  screen.characters.assign(cells, ' ');
  screen.attributes.assign(cells, 0);
  if (info.graphics) {
    screen.foregrounds.assign(cells, 0);
    screen.backgrounds.assign(cells, 0);
  }
  if (!adapter.present()) return screen;
  if (info.graphics) {
    for (int row = 0; row < info.rows; ++row) {
      for (int column = 0; column < info.columns; ++column) {
        const std::size_t i = static_cast<std::size_t>(row * info.columns + column);
        const auto cell = readGraphicsCell(adapter, row, column);
        screen.characters[i] = cell ? cell->code : ' ';
        screen.foregrounds[i] = cell ? static_cast<std::int8_t>(cell->foreground) : Screen::kNotACharacter;
        screen.backgrounds[i] = cell ? static_cast<std::int8_t>(cell->background) : Screen::kNotACharacter;
      }
    }
  } else {
    for (std::size_t i = 0; i < cells; ++i) {
      // Two bytes a cell, the character first, counted from the start of the page on view.
      const std::size_t at = adapter.displayStart() + 2 * i;
      screen.characters[i] = adapter.read(at);
      screen.attributes[i] = adapter.read(at + 1);
    }
    const int cell = adapter.cursorCell();
    // A cursor cell past the screen, 2000 or more at 80x25, counts as not shown; cell 85 there is
    // row 1, column 5.
    screen.cursorShown = adapter.cursorOn() && cell < static_cast<int>(cells);
    screen.cursorRow = cell / info.columns;
    screen.cursorColumn = cell % info.columns;
    screen.cursorStartLine = adapter.cursorStartLine();
    screen.cursorEndLine = adapter.cursorEndLine();
  }
  return screen;
}

Screen readScreen(const Machine& machine) { return readScreen(machine.shownAdapter()); }

}  // namespace pc
