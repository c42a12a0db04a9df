#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/key_place.h"
#include "pc/xt_keyboard.h"

namespace host {

// A key of the browser's keyboard by KeyboardEvent.code, which names a key's
// place whatever the layout prints on it (the names stand for USB usages).
std::optional<pc::KeyPlace> placeOfCode(std::string_view code);

// The lock states as the page sends them: Caps Lock 1, Num Lock 2, Scroll Lock 4.
pc::KeyLocks locksOfBits(int bits);

}  // namespace host
