#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/time.h"

namespace host {

// One line of a keys file: a key (or a swap of the disks in A: and B:, or
// the player asking the screen reader for the screen or the timer),
// either delivered when the program waits for a key, or a set time after the
// event before it.
struct KeyEvent {
  enum class Kind { Key, Swap, ReadScreen, ReadTimer };
  Kind kind = Kind::Key;
  std::uint16_t word = 0;
  std::optional<pc::Nanoseconds> delay;  // "+MS": after the previous event
  int line = 0;
};

struct KeysFile {
  std::vector<KeyEvent> events;
  std::string error;  // "line N: ..." for the first bad line
};

KeysFile parseKeysFile(std::string_view text);

}  // namespace host
