#pragma once

#include <array>
#include <cstdint>

namespace kwizzo {

extern std::int16_t CurrentCategory;          // 1 to 4; 0 until a category is chosen
extern std::array<char, 21> CategoryTitle;    // its title, zero-terminated

// Makes sure the question disk is reachable, reads the four titles, shows the
// list and waits for "1" to "4".
void chooseCategory();

}  // namespace kwizzo
