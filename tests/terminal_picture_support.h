#pragma once

// Reading back what the terminal host sends as pictures: the sixel, kitty and
// iTerm2 images in its output, decoded to pixels (sixel by libsixel's
// sixel2png), and where on the screen each was put.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/image.h"
#include "host/terminal/terminal_layout.h"

namespace kt {

host::Image decodePng(const std::vector<std::uint8_t>& bytes);  // empty when it is no PNG
std::vector<std::uint8_t> decodeBase64(std::string_view text);  // empty when it is no base64
host::Image decodeSixel(const std::string& sequence);           // through sixel2png
bool haveSixel2png();

// One picture in the output, at the cell the cursor was last taken to.
struct PlacedPicture {
  std::size_t at = 0;  // where in the output it begins
  int row = 0;         // from 0
  int column = 0;
  std::string protocol;                      // "sixel", "kitty" or "iterm"
  std::string sequence;                      // all of it (for kitty: all its chunks)
  std::map<std::string, std::string> keys;   // kitty's control keys, iTerm2's arguments
  std::vector<std::string> problems;         // what is not as the protocol has it
  host::Image image;
};

// The pictures of the output in order, decoded, and the kitty deletions
// (as pictures without an image, protocol "kitty-delete").
std::vector<PlacedPicture> picturesIn(const std::string& output, std::size_t from = 0);

// Sixel colours are whole percentages, so a colour may come back a step off.
bool nearColour(std::uint32_t a, std::uint32_t b, int tolerance);
bool nearImage(const host::Image& a, const host::Image& b, int tolerance);

// How many of the 320x200 screen's pixels do not show in a picture at 4:3
// laid out as `g` has it (each looked for at the middle of where it shows).
int screenDifferences(const host::Image& screen, const host::Image& picture, const host::PictureGeometry& g,
                      int tolerance = 0);

// The pictures pasted in order on a screen of cells of `cellWidth` x `cellHeight` pixels.
host::Image compose(const std::vector<PlacedPicture>& pictures, int columns, int rows, int cellWidth, int cellHeight);

}  // namespace kt
