/*
 * Breaks a message into lines and paints them over the bottom of a finished picture. The picture's
 * width alone decides the cell size and the character shapes. The band is as high as the wrapped
 * text needs, so the wrapping comes before any painting.
 */
#include "host/render/message_band.h"

#include <algorithm>

#include "pc/character_rom.h"

namespace host {

std::vector<std::string> wrapText(std::string_view text, int columns) {
  std::vector<std::string> lines;
  const auto width = static_cast<std::size_t>(std::max(1, columns));
  while (!text.empty()) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) break;
    std::size_t take = std::min(width, text.size());
    if (take < text.size()) {
      // Looks one character past the width, so a word that ends exactly at the edge stays whole:
      // "no such file" at 7 columns gives "no such" and "file".
      const std::size_t space = text.substr(0, width + 1).rfind(' ');
      if (space != std::string_view::npos && space > 0) take = space;
    }
    std::string line(text.substr(0, take));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
    // The space at the break stays in the text and is dropped at the start of the next round. At
    // least one character is taken each time, so the loop ends.
    text.remove_prefix(take);
  }
  return lines;
}

int drawMessageBand(Image& screen, std::string_view text, const MonitorColours& monitor) {
  const bool mono = screen.width == 720;
  const int cellWidth = mono ? 9 : 8;
  const int cellHeight = mono ? 14 : 8;
  const int columns = screen.width / cellWidth;
  const int rows = screen.height / cellHeight;
  // A blank column on each side of the text.
  std::vector<std::string> lines = wrapText(text, columns - 2);
  // A message higher than the screen loses its last lines, which keeps the top of the band from
  // going negative.
  if (static_cast<int>(lines.size()) > rows) lines.resize(static_cast<std::size_t>(rows));
  const int bandRows = static_cast<int>(lines.size());
  const std::uint32_t paper = mono ? monitor.bright : 0xFFFFFF;
  const std::uint32_t ink = 0x000000;
  const int top = (rows - bandRows) * cellHeight;
  for (int y = top; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) screen.put(x, y, paper);
  }
  for (int row = 0; row < bandRows; ++row) {
    const std::string& line = lines[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto code = static_cast<std::uint8_t>(line[i]);
      if (code < 0x21 || code > 0x7E) continue;
      const int left = (static_cast<int>(i) + 1) * cellWidth;
      for (int y = 0; y < cellHeight; ++y) {
        // The shift makes nine bits of the row and leaves the lowest at 0, so the ninth pixel
        // column stays paper.
        const std::uint16_t bits = mono ? static_cast<std::uint16_t>(pc::kMonoCharacters[code][static_cast<std::size_t>(y)] << 1)
                                        : pc::kColourCharacters[code][static_cast<std::size_t>(y)];
        for (int x = 0; x < cellWidth; ++x) {
          if (((bits >> (cellWidth - 1 - x)) & 1) != 0) screen.put(left + x, top + row * cellHeight + y, ink);
        }
      }
    }
  }
  return bandRows;
}

}  // namespace host
