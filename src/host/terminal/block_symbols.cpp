/*
 * Finds the block symbol and two palette colours that best stand for a cell of 4 by 8 pixels.
 * blockSymbolFor tries the shapes in table order, splits the pixels into inked and bare ones, and
 * picks the best colour for each side separately. The shape with the smallest summed error wins.
 */
#include "host/terminal/block_symbols.h"

#include <limits>

namespace host {

namespace {

struct Shape {
  char32_t symbol;
  const char* rows;  // 8 rows of 4 pixels; '#' is ink
};

// Whatever a symbol's complement draws comes from swapping ink and paper, so
// only one of each pair is here (no full block, no lower half, no right half).
constexpr Shape kShapes[] = {
    {U' ', "...." "...." "...." "...." "...." "...." "...." "...."},
    {U'▀', "####" "####" "####" "####" "...." "...." "...." "...."},
    {U'▌', "##.." "##.." "##.." "##.." "##.." "##.." "##.." "##.."},
    {U'▘', "##.." "##.." "##.." "##.." "...." "...." "...." "...."},
    {U'▝', "..##" "..##" "..##" "..##" "...." "...." "...." "...."},
    {U'▖', "...." "...." "...." "...." "##.." "##.." "##.." "##.."},
    {U'▗', "...." "...." "...." "...." "..##" "..##" "..##" "..##"},
    {U'▚', "##.." "##.." "##.." "##.." "..##" "..##" "..##" "..##"},
    {U'▞', "..##" "..##" "..##" "..##" "##.." "##.." "##.." "##.."},
    {U'▔', "####" "...." "...." "...." "...." "...." "...." "...."},
    {U'▁', "...." "...." "...." "...." "...." "...." "...." "####"},
    {U'▂', "...." "...." "...." "...." "...." "...." "####" "####"},
    {U'▃', "...." "...." "...." "...." "...." "####" "####" "####"},
    {U'▅', "...." "...." "...." "####" "####" "####" "####" "####"},
    {U'▆', "...." "...." "####" "####" "####" "####" "####" "####"},
    {U'▇', "...." "####" "####" "####" "####" "####" "####" "####"},
    {U'▎', "#..." "#..." "#..." "#..." "#..." "#..." "#..." "#..."},
    {U'▊', "###." "###." "###." "###." "###." "###." "###." "###."},
};

// The top left pixel lands in bit 31 and the bottom right in bit 0, so "####" in the top row alone
// gives 0xF0000000. The string must hold 32 characters.
constexpr std::uint32_t maskOf(const char* rows) {
  std::uint32_t mask = 0;
  for (int i = 0; i < 32; ++i) mask = mask << 1 | (rows[i] == '#' ? 1u : 0u);
  return mask;
}

// Channels are widened to signed long before subtracting, so a negative difference squares
// correctly. Black against 0x0000AA gives 170 * 170 = 28900.
long distance(std::uint32_t a, std::uint32_t b) {
  long sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const long d = static_cast<long>(a >> shift & 0xFF) - static_cast<long>(b >> shift & 0xFF);
    sum += d * d;
  }
  return sum;
}

}  // namespace

BlockSymbol blockSymbolFor(CellPixels pixels, const std::array<std::uint32_t, 4>& palette, bool blanksOnly) {
  long between[4][4];
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) between[a][b] = distance(palette[static_cast<std::size_t>(a)], palette[static_cast<std::size_t>(b)]);
  }
  // The colour of the pixels a part of the cell holds that is nearest them all, and how near.
  const auto bestColour = [&](const int (&count)[4], std::uint8_t& colour) {
    long best = std::numeric_limits<long>::max();
    for (int candidate = 0; candidate < 4; ++candidate) {
      long error = 0;
      // A side with no pixels has error 0 for every candidate and so takes colour 0; other ties
      // also go to the lowest index.
      for (int c = 0; c < 4; ++c) error += count[c] * between[c][candidate];
      if (error < best) {
        best = error;
        colour = static_cast<std::uint8_t>(candidate);
      }
    }
    return best;
  };
  BlockSymbol best;
  long bestError = std::numeric_limits<long>::max();
  for (const Shape& shape : kShapes) {
    const std::uint32_t mask = maskOf(shape.rows);
    int inked[4] = {0, 0, 0, 0};
    int bare[4] = {0, 0, 0, 0};
    for (int i = 0; i < 32; ++i) {
      // Pixels are two bits each, the first in the top bits, in the same order as the mask: i = 0
      // shifts pixels by 62 and the mask by 31.
      const int colour = static_cast<int>(pixels >> (2 * (31 - i)) & 3);
      ++((mask >> (31 - i) & 1) != 0 ? inked : bare)[colour];
    }
    BlockSymbol candidate{shape.symbol, 0, 0};
    const long error = bestColour(inked, candidate.ink) + bestColour(bare, candidate.paper);
    if (error < bestError) {
      bestError = error;
      best = candidate;
    }
    // The blank has to stay first in kShapes, since blanksOnly stops after one shape. An error of
    // 0 cannot be beaten, so the search ends there too.
    if (blanksOnly || bestError == 0) break;
  }
  // A blank shows no ink, so its ink is set to the paper colour; blanks that look alike then
  // compare equal.
  if (best.symbol == U' ') best.ink = best.paper;
  return best;
}

}  // namespace host
