/*
 * Encodes a rectangle of an image as the escape sequence of one of three picture protocols. Sixel
 * is built here directly from the pixels, band by band; the kitty and iTerm2 forms crop the
 * rectangle, compress it as PNG and wrap it in base64. The functions keep no state and only return
 * bytes: placing the cursor, and choosing image ids and layers, is up to the caller.
 */
#include "host/terminal/picture_protocols.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/shots/png_writer.h"
#include "host/terminal/base64.h"

namespace host {

namespace {

// A sixel character: six pixels of one column, the top one in bit 0.
char sixel(int bits) { return static_cast<char>(63 + bits); }

// `count` times the same sixel, with the repeat introducer when that is shorter.
void appendRun(std::string& out, char c, int count) {
  // Four equal sixels shrink to three characters, as in "!4~"; at three the repeat form would save
  // nothing.
  if (count > 3) {
    out += '!' + std::to_string(count) + c;
  } else {
    out.append(static_cast<std::size_t>(count), c);
  }
}

}  // namespace

// The rectangle must lie wholly inside the image, since rows are copied without clipping.
Image cropImage(const Image& image, const PixelRect& rect) {
  Image out = Image::blank(rect.width_px, rect.height_px);
  for (int y = 0; y < rect.height_px; ++y) {
    const auto* from = image.rgb.data() + 3 * static_cast<std::size_t>((rect.y_px + y) * image.width + rect.x_px);
    std::copy(from, from + 3 * rect.width_px, out.rgb.data() + 3 * static_cast<std::size_t>(y * rect.width_px));
  }
  return out;
}

std::string sixelImage(const Image& image, const PixelRect& rect) {
  // The colours, one register each, and every pixel's register.
  std::vector<std::uint32_t> colours;
  // One byte for each pixel is enough because register numbers stop at 255.
  std::vector<std::uint8_t> registers(static_cast<std::size_t>(rect.width_px * rect.height_px));
  for (int y = 0; y < rect.height_px; ++y) {
    for (int x = 0; x < rect.width_px; ++x) {
      const std::uint32_t rgb = image.rgbAt(rect.x_px + x, rect.y_px + y);
      auto found = std::find(colours.begin(), colours.end(), rgb);
      // Registers are numbered in the order colours first appear, left to right and top to bottom.
      // insert returns a fresh iterator, needed because growing the vector invalidates the old
      // one.
      if (found == colours.end() && colours.size() < 256) found = colours.insert(colours.end(), rgb);
      if (found == colours.end()) --found;  // beyond 256 colours: the last register
      registers[static_cast<std::size_t>(y * rect.width_px + x)] = static_cast<std::uint8_t>(found - colours.begin());
    }
  }
  // P2 = 1: pixels without a colour stay as they are.
  std::string out = "\x1BP0;1;0q\"1;1;" + std::to_string(rect.width_px) + ";" + std::to_string(rect.height_px);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Sixel colours run from 0 to 100, not 255; adding 127 rounds to the nearest: 170 gives 17127
    // / 255 = 67.
    const auto percent = [&](int shift) { return static_cast<int>(((colours[i] >> shift & 0xFF) * 100 + 127) / 255); };
    char definition[48];
    std::snprintf(definition, sizeof definition, "#%zu;2;%d;%d;%d", i, percent(16), percent(8), percent(0));
    out += definition;
  }
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(rect.width_px));
  for (int top = 0; top < rect.height_px; top += 6) {
    // The last band may be short: 200 rows make 33 full bands and one of 2 rows, whose missing
    // rows set no bits.
    const int rows = std::min(6, rect.height_px - top);
    bool first = true;
    for (std::size_t colour = 0; colour < colours.size(); ++colour) {
      bool used = false;
      for (int x = 0; x < rect.width_px; ++x) {
        int b = 0;
        for (int k = 0; k < rows; ++k) {
          // Row k of the band is bit k, so a column with this colour in its first and third rows
          // has 1 + 4 = 5, sent as character 68, 'D'.
          if (registers[static_cast<std::size_t>((top + k) * rect.width_px + x)] == colour) b |= 1 << k;
        }
        bits[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(b);
        used = used || b != 0;
      }
      if (!used) continue;
      if (!first) out += '$';  // back to the band's left edge for the next colour
      first = false;
      out += '#' + std::to_string(colour);
      // Empty columns at the right end need no characters, as the next '$' or '-' returns to the
      // left edge anyway.
      int end = rect.width_px;
      while (end > 0 && bits[static_cast<std::size_t>(end - 1)] == 0) --end;
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && bits[static_cast<std::size_t>(x + run)] == bits[static_cast<std::size_t>(x)]) ++run;
        appendRun(out, sixel(bits[static_cast<std::size_t>(x)]), run);
        x += run;
      }
    }
    // Left out after the last band, where it would move on to a band that does not exist.
    if (top + 6 < rect.height_px) out += '-';  // the next band
  }
  out += "\x1B\\";
  return out;
}

std::string kittyImage(const Image& image, const PixelRect& rect, int id, int columns, int rows, int layer) {
  const std::string payload = base64(encodePng(cropImage(image, rect)));
  constexpr std::size_t kChunk = 4096;
  char control[128];
  std::snprintf(control, sizeof control, "a=T,f=100,t=d,i=%d,C=1,c=%d,r=%d,z=%d", id, columns, rows, layer);
  std::string out;
  // Sends the payload in pieces of at most 4096 characters, m=1 meaning more follow: 10000
  // characters go as 4096, 4096 and 1808. The size is a multiple of 4, so no base64 group is
  // split. The "at == 0" test makes sure one closing piece with m=0 goes out even for an empty
  // payload.
  for (std::size_t at = 0; at < payload.size() || at == 0; at += kChunk) {
    const bool last = at + kChunk >= payload.size();
    out += "\x1B_G";
    // Only the first piece carries the image's description; the later ones continue it.
    if (at == 0) out += std::string(control) + ",";
    out += last ? "m=0,q=2;" : "m=1,q=2;";
    out += payload.substr(at, kChunk);
    out += "\x1B\\";
  }
  return out;
}

std::string kittyDeleteAll() { return "\x1B_Ga=d,d=A,q=2\x1B\\"; }

std::string kittyDelete(int id) { return "\x1B_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1B\\"; }

std::string itermImage(const Image& image, const PixelRect& rect, int columns, int rows) {
  const std::vector<std::uint8_t> png = encodePng(cropImage(image, rect));
  char control[160];
  // The size is that of the PNG before base64; width and height without a unit count cells.
  std::snprintf(control, sizeof control,
                "\x1B]1337;File=inline=1;size=%zu;width=%d;height=%d;preserveAspectRatio=0;doNotMoveCursor=1:",
                png.size(), columns, rows);
  return control + base64(png) + "\a";
}

}  // namespace host
