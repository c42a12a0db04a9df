#pragma once

#include <cstdint>

#include "pc/adapter.h"

// The colour adapter's 320x200 four-colour mode as the hardware holds it: two
// bits a pixel, four pixels a byte (the leftmost in bits 7-6), 80 bytes a row,
// even rows from offset 0x0000 and odd rows from 0x2000.
namespace pc::cga {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;

inline bool onScreen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

inline std::size_t pixelByte(int x, int y) {
  return static_cast<std::size_t>((y & 1) * 0x2000 + (y >> 1) * 80 + (x >> 2));
}
inline int pixelShift(int x) { return 6 - 2 * (x & 3); }

inline int readPixel(const Adapter& adapter, int x, int y) {
  if (!onScreen(x, y)) return 0;
  return (adapter.read(pixelByte(x, y)) >> pixelShift(x)) & 3;
}

inline void writePixel(Adapter& adapter, int x, int y, int colour) {
  if (!onScreen(x, y)) return;
  const std::size_t at = pixelByte(x, y);
  const int shift = pixelShift(x);
  const int old = adapter.read(at);
  adapter.write(at, static_cast<std::uint8_t>((old & ~(3 << shift)) | ((colour & 3) << shift)));
}

}  // namespace pc::cga
