/*
 * Finds the pictures in captured terminal output, decodes them and compares their pixels with what
 * the game's screen holds. picturesIn walks the bytes once, remembers the cell of the last cursor
 * move and passes each payload to the decoder for its protocol. A failed decode gives an image of
 * width 0, which picturesIn turns into an entry in the picture's problems, so a test can report
 * it. compose then pastes the pictures in sending order, as a terminal would, for comparison with
 * a whole screen.
 */
#include "terminal_picture_support.h"

#include <png.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace kt {

host::Image decodePng(const std::vector<std::uint8_t>& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (bytes.empty() || png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) return {};
  // Set between the two reads, this has libpng convert whatever the PNG holds to three bytes a
  // pixel; the stride of 0 below means rows without gaps.
  png.format = PNG_FORMAT_RGB;
  host::Image image = host::Image::blank(static_cast<int>(png.width), static_cast<int>(png.height));
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) return {};
  return image;
}

// Gathers four characters of 6 bits into 24 bits and cuts those into bytes. "TWE=" has the values
// 19, 22, 4 and 0, which make 0x4D6100; with one padding sign only 0x4D and 0x61 are kept, "Ma".
// Empty text and bad text both give an empty vector.
std::vector<std::uint8_t> decodeBase64(std::string_view text) {
  std::vector<std::uint8_t> out;
  if (text.size() % 4 != 0) return {};
  std::uint32_t group = 0;
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    // Padding counts as zero bits in the last two places only; anywhere earlier it leaves the
    // value at -1 and the whole text is refused.
    if (c == '=' && i + 2 >= text.size()) value = 0;
    if (value < 0) return {};
    group = group << 6 | static_cast<std::uint32_t>(value);
    if (++count == 4) {
      const int padding = (text[i] == '=' ? 1 : 0) + (text[i - 1] == '=' ? 1 : 0);
      out.push_back(static_cast<std::uint8_t>(group >> 16));
      if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
      if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      count = 0;
    }
  }
  return out;
}

bool haveSixel2png() { return std::system("sixel2png -V >/dev/null 2>&1") == 0; }

host::Image decodeSixel(const std::string& sequence) {
  const TempDir dir;
  const fs::path in = dir.path() / "picture.six";
  const fs::path out = dir.path() / "picture.png";
  writeFile(in, sequence);
  const std::string command = "sixel2png -i '" + in.string() + "' -o '" + out.string() + "' 2>/dev/null";
  // Both a failing tool and one that leaves no file come back as an empty image, which the callers
  // know by its width of 0.
  if (std::system(command.c_str()) != 0 || !fs::exists(out)) return {};
  const std::string png = readFile(out);
  return decodePng(std::vector<std::uint8_t>(png.begin(), png.end()));
}

namespace {

// An empty piece is a problem too: "a=T,,m=1" gives a and m and one complaint, and the loop's <=
// makes a trailing separator or an empty text complain as well. A key given twice keeps its last
// value.
std::map<std::string, std::string> keysOf(std::string_view text, char separator, std::vector<std::string>& problems) {
  std::map<std::string, std::string> keys;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    const std::string_view pair = text.substr(start, end - start);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      problems.push_back("a control that is not key=value: '" + std::string(pair) + "'");
    } else {
      keys[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
    }
    start = end + 1;
  }
  return keys;
}

// A kitty graphics command from ESC _ G to ESC backslash: its controls and payload.
struct KittyChunk {
  std::map<std::string, std::string> keys;
  std::string payload;
};

}  // namespace

// Only cursor moves change the row and column; printed text does not, so the cell is right when
// the host moves the cursor just before a picture. The cell starts at 0, 0 wherever `from` is.
std::vector<PlacedPicture> picturesIn(const std::string& output, std::size_t from) {
  std::vector<PlacedPicture> pictures;
  int row = 0, column = 0;
  std::optional<PlacedPicture> kitty;  // a kitty image whose chunks are still coming
  std::string kittyPayload;
  for (std::size_t i = from; i < output.size(); ++i) {
    if (output[i] != '\x1B' || i + 1 >= output.size()) continue;
    const char kind = output[i + 1];
    if (kind == '[') {  // the cursor's moves
      std::size_t j = i + 2;
      int numbers[2] = {0, 0};
      int n = 0;
      while (j < output.size() && ((output[j] >= '0' && output[j] <= '9') || output[j] == ';')) {
        if (output[j] == ';') {
          // Stays on the second number, so that a sequence with more parameters, such as a colour,
          // cannot write past the array.
          n = std::min(n + 1, 1);
        } else {
          numbers[n] = numbers[n] * 10 + (output[j] - '0');
        }
        ++j;
      }
      if (j < output.size() && output[j] == 'H') {
        // A missing number counts as 1: ESC [5;11H is row 4, column 10 from 0, and ESC [H is 0, 0.
        row = std::max(numbers[0], 1) - 1;
        column = std::max(numbers[1], 1) - 1;
      }
      continue;
    }
    if (kind == 'P') {
      const std::size_t end = output.find("\x1B\\", i);
      // A sequence without its end stops the scan; the pictures completed before it are still
      // returned.
      if (end == std::string::npos) break;
      PlacedPicture p{i, row, column, "sixel", output.substr(i, end + 2 - i), {}, {}, {}};
      p.image = decodeSixel(p.sequence);
      if (p.image.width == 0) p.problems.push_back("sixel2png could not read it");
      pictures.push_back(std::move(p));
      i = end + 1;
    } else if (kind == '_' && i + 2 < output.size() && output[i + 2] == 'G') {
      const std::size_t end = output.find("\x1B\\", i);
      if (end == std::string::npos) break;
      const std::string body = output.substr(i + 3, end - i - 3);
      const std::size_t semicolon = body.find(';');
      std::vector<std::string> problems;
      KittyChunk chunk{keysOf(std::string_view(body).substr(0, std::min(semicolon, body.size())), ',', problems),
                       semicolon == std::string::npos ? "" : body.substr(semicolon + 1)};
      if (!kitty) {
        // The first chunk alone gives the picture its cell and keys. Looking up "a" adds it with
        // an empty value when it was not sent, and the copy of the keys made after that has it
        // too.
        kitty = PlacedPicture{i, row, column, chunk.keys["a"] == "d" ? "kitty-delete" : "kitty", "", chunk.keys, {}, {}};
        kittyPayload.clear();
      } else {
        for (const auto& [key, value] : chunk.keys) {
          if (key != "m" && key != "q") kitty->problems.push_back("a later chunk sets " + key);
        }
      }
      kitty->problems.insert(kitty->problems.end(), problems.begin(), problems.end());
      kitty->sequence += output.substr(i, end + 2 - i);
      kittyPayload += chunk.payload;
      if (chunk.keys["m"] != "1") {
        if (kitty->protocol == "kitty") {
          // Decoded only once the chunks are joined, as a PNG cut in pieces cannot be read.
          kitty->image = decodePng(decodeBase64(kittyPayload));
          if (kitty->image.width == 0) kitty->problems.push_back("the payload is no base64 PNG");
        }
        pictures.push_back(std::move(*kitty));
        // A moved-from optional still holds a value, so without the reset the next command would
        // be taken for a later chunk of this image.
        kitty.reset();
      }
      i = end + 1;
    } else if (kind == ']' && output.compare(i + 2, 5, "1337;") == 0) {
      const std::size_t end = output.find('\a', i);
      if (end == std::string::npos) break;
      const std::string body = output.substr(i + 7, end - i - 7);
      const std::size_t colon = body.find(':');
      PlacedPicture p{i, row, column, "iterm", output.substr(i, end + 1 - i), {}, {}, {}};
      if (body.rfind("File=", 0) != 0 || colon == std::string::npos) {
        p.problems.push_back("not File=...:payload");
      } else {
        p.keys = keysOf(std::string_view(body).substr(5, colon - 5), ';', p.problems);
        p.image = decodePng(decodeBase64(std::string_view(body).substr(colon + 1)));
        if (p.image.width == 0) p.problems.push_back("the payload is no base64 PNG");
      }
      pictures.push_back(std::move(p));
      i = end;
    }
  }
  return pictures;
}

// Compares the three colour bytes one by one: 0xAA5500 and 0xA85700 differ by 2, 2 and 0, so they
// are near at a tolerance of 2.
bool nearColour(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance) return false;
  }
  return true;
}

bool nearImage(const host::Image& a, const host::Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!nearColour(a.rgbAt(x, y), b.rgbAt(x, y), tolerance)) return false;
    }
  }
  return true;
}

int screenDifferences(const host::Image& screen, const host::Image& picture, const host::PictureGeometry& g,
                      int tolerance) {
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The middle of pixel x is (2x + 1) / 640 of the width. With the picture at 53 and 533 wide,
      // x = 0 is looked for at 53 and x = 319 at 53 + 532 = 585, its last column.
      const int px = g.x_px + (2 * x + 1) * g.width_px / 640;
      const int py = g.y_px + (2 * y + 1) * g.height_px / 400;
      wrong += !nearColour(picture.rgbAt(px, py), screen.rgbAt(x, y), tolerance);
    }
  }
  return wrong;
}

host::Image compose(const std::vector<PlacedPicture>& pictures, int columns, int rows, int cellWidth, int cellHeight) {
  host::Image screen = host::Image::blank(columns * cellWidth, rows * cellHeight);
  for (const PlacedPicture& p : pictures) {
    if (p.protocol == "kitty-delete") {
      // Only a deletion of everything (d=A) blanks the screen; other deletions change nothing
      // here.
      if (p.keys.count("d") != 0 && p.keys.at("d") == "A") screen = host::Image::blank(screen.width, screen.height);
      continue;
    }
    for (int y = 0; y < p.image.height; ++y) {
      for (int x = 0; x < p.image.width; ++x) {
        const int sx = p.column * cellWidth + x, sy = p.row * cellHeight + y;
        // Only the right and bottom edges are checked, so a picture to be pasted must not have a
        // negative row or column.
        if (sx < screen.width && sy < screen.height) screen.put(sx, sy, p.image.rgbAt(x, y));
      }
    }
  }
  return screen;
}

}  // namespace kt
