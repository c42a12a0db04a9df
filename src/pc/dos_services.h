#pragma once

#include <cstdint>
#include <string_view>

#include "pc/dos_file.h"

// The DOS services the program calls (interrupt 21h): files, standard output
// and the end of the program, on the machine it runs on.
namespace pc {

DosFile* dosOpen(std::string_view name, std::string_view mode);  // nullptr on failure
void dosClose(DosFile* file);
void dosWriteStdout(std::string_view text);
// Ends the program: open files are saved and closed.
[[noreturn]] void dosExit(int status);
// DOS's standard Ctrl-Break handling: the program ends at once with status 1,
// on a text screen, and nothing more is saved.
[[noreturn]] void dosCtrlBreak();

inline constexpr int kCtrlBreakStatus = 1;

}  // namespace pc
