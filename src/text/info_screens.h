#pragma once

#include <array>
#include <string_view>

namespace kwizzo {

// Lines 0-16: the page for the colour display; lines 17-27: the monochrome page.
extern const std::array<std::string_view, 28> InstructionTexts;
extern const std::array<std::string_view, 28> NoticeTexts;

// Each draws its page, waits for one key and returns.
void showInstructions();
void showNotice();

}  // namespace kwizzo
