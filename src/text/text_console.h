#pragma once

#include <cstdint>

// TextConsole: the video-BIOS and keyboard-BIOS operations every text screen
// uses, one BIOS call each. Rows and columns count from 0 at the top left.
namespace kwizzo {

inline constexpr int kCursorVisible = 1;
inline constexpr int kCursorHidden = 0x20;

void setVideoMode(int mode);
void useMonoDisplay();    // equipment word to monochrome, then mode 7
void useColourDisplay();  // equipment word to 80-column colour, then mode 2
int setCursorShape(int kind, int top, int bottom);
void setCursor(int row, int column, int page);
void setActivePage(int page);
void clearScreen();  // every cell blank with attribute 0x0F; the cursor stays
void putCell(int character, int attribute, int page);
void putCellColours(int character, int foreground, int background, int page);
std::uint16_t keyWaiting();  // 0 when no key waits, else its word (left in the buffer)
std::uint16_t readKeyWord();

// Throws away one key, if one waits.
void discardWaitingKey();

}  // namespace kwizzo
