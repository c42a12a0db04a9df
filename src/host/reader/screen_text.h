#pragma once

#include <string>
#include <vector>

#include "pc/machine.h"

namespace host {

// The text of the screen the machine shows, as a reader would take it: its
// 25 rows as UTF-8, top to bottom, with the box and block characters (the
// frames and the bars of the screens) and what does not show (blank
// attributes) as spaces, and no spaces at the ends. On a text screen it is
// the adapter's memory; on the graphics screen, the characters and the
// stroke-font words the video BIOS and the graphics library noted, each word
// in the row and column where it stands.
std::vector<std::string> screenRows(const pc::Machine& machine);

// Whether a character of the PC's set is a line of a box, a shade or a block.
bool isBoxOrBlock(std::uint8_t code);

}  // namespace host
