#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/render/cell_look.h"
#include "host/render/image.h"

namespace host {

// The text broken into lines of at most `columns` characters, at spaces where
// it can be (a word longer than a line is cut).
std::vector<std::string> wrapText(std::string_view text, int columns);

// Writes the host's own message over the bottom rows of a picture of the
// screen, in dark characters on a light band, in the character shapes of the
// adapter the picture comes from (9x14 on the monochrome adapter's 720-pixel
// width, 8x8 otherwise), so that a window can say why the game ended on the
// game's last screen. Characters outside code page 437's printable ASCII show
// as spaces. Returns the rows of cells the band takes.
int drawMessageBand(Image& screen, std::string_view text, const MonitorColours& monitor);

}  // namespace host
