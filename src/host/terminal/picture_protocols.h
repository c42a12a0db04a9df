#pragma once

#include <string>

#include "host/render/image.h"
#include "host/render/pixel_rect.h"

namespace host {

// The ways a terminal takes a picture in pixels.
enum class PictureProtocol { Symbols, Sixel, Kitty, Iterm };

// The rectangle of `image` as a sixel image, its top left at the cursor. Only
// its own pixels are drawn (those its bands would hold below it are left as
// they are), in colour registers set to the picture's colours.
std::string sixelImage(const Image& image, const PixelRect& rect);

// The rectangle as a PNG image for the kitty graphics protocol, shown over
// `columns` x `rows` cells from the cursor, which stays where it is; an image of
// the same `id` is replaced. The terminal sends no answers (q=2).
std::string kittyImage(const Image& image, const PixelRect& rect, int id, int columns, int rows, int layer);
// Takes away every picture the kitty protocol put on the screen, or the image `id`.
std::string kittyDeleteAll();
std::string kittyDelete(int id);

// The rectangle as a PNG image for iTerm2's inline images, stretched over
// `columns` x `rows` cells from the cursor.
std::string itermImage(const Image& image, const PixelRect& rect, int columns, int rows);

// The rectangle's pixels as an image of their own.
Image cropImage(const Image& image, const PixelRect& rect);

}  // namespace host
