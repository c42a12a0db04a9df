#pragma once

#include <cstdint>
#include <string_view>

#include "pc/dos_file.h"

// The DOS services the program calls (interrupt 21h): files, standard output
// and the end of the program, on the machine it runs on.
namespace pc {

// nullptr on failure. A file that the host fails to read brings up DOS's
// critical-error prompt: Retry reads again, Fail fails the open, Abort ends
// the program at once.
DosFile* dosOpen(std::string_view name, std::string_view mode);
// Closes a file, saving what was written to it. A save that fails brings up
// DOS's critical-error prompt: Retry saves again, Fail gives the program the
// failure (false; the old file stays), Abort ends the program at once.
bool dosClose(DosFile* file);
void dosCloseAll();  // every file still open, as dosClose does
// DOS's error code for the last open that failed, as its extended error gives
// it: the file was not found, could not be had, or the disk failed to read and
// the player answered Fail.
int dosLastError();
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosInvalidDrive = 15;
inline constexpr int kDosFailedAtCriticalError = 0x53;
void dosWriteStdout(std::string_view text);
// Ends the program: open files are saved and closed.
[[noreturn]] void dosExit(int status);
// DOS's standard Ctrl-Break handling: the program ends at once with status 1,
// on a text screen, and nothing more is saved.
[[noreturn]] void dosCtrlBreak();

inline constexpr int kCtrlBreakStatus = 1;
// Abort at the critical-error prompt ends the program the same way, with the
// status DOS gave that ending (termination type 2, as Ctrl-Break's is 1).
inline constexpr int kCriticalErrorAbortStatus = 2;

}  // namespace pc
