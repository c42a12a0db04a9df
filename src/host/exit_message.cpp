/*
 * Copies the text off the machine's screen after a fatal end: one pass finds the last row in use,
 * a second builds the lines down to it.
 */
#include "host/exit_message.h"

#include "pc/dos_services.h"
#include "pc/screen.h"

namespace host {

std::string fatalErrorText(pc::Machine& machine, const pc::RunResult& result) {
  if (!result.programEnded || result.status == 0 || result.status == pc::kCtrlBreakStatus) return {};
  const pc::Screen screen = pc::readScreen(machine);
  // Stays -1 on a blank screen, which makes the result empty; with text on rows 0 and 2 only, row
  // 1 comes out as an empty line.
  int last = -1;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      if (screen.character(row, column) != ' ' && screen.character(row, column) != 0) last = row;
    }
  }
  std::string text;
  for (int row = 0; row <= last; ++row) {
    std::string line;
    for (int column = 0; column < screen.columns; ++column) {
      const std::uint8_t c = screen.character(row, column);
      line += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

}  // namespace host
