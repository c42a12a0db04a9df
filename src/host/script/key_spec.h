#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// A key as a keys file names it: one printable character ("a", "A", "!"), a
// name (Space, Enter, Esc, Tab, Backspace, F1-F10, Home, End, PgUp, PgDn, Ins,
// Del, Up, Down, Left, Right), either with a Shift-, Ctrl- or Alt- prefix,
// Break (Ctrl-Break), or a BIOS word written 0xSSCC.
struct KeySpecResult {
  std::optional<std::uint16_t> word;
  std::string error;  // why there is no word
};

KeySpecResult parseKeySpec(std::string_view text);

}  // namespace host
