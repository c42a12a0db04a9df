#pragma once

#include <array>
#include <string_view>

namespace kwizzo {

// The menu's texts, the key names (13-35) and the drive strings (38-41).
extern const std::array<std::string_view, 42> ConfigTexts;

// The settings menu: sound, the four answer keys, the two drives and, with
// both adapters, colour; then a confirmation that may start it over. It fills
// in Settings and saves nothing.
void runConfigMenu();

}  // namespace kwizzo
