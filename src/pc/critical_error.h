#pragma once

#include <string>

#include "pc/trace_observer.h"

namespace pc {

class Machine;

// DOS's critical-error handling of a disk that failed: the message and
// "Abort, Retry, Fail?" written through the video BIOS at the cursor of the
// screen on view, then a key through the BIOS keyboard. A, R and F in either
// case answer, Ctrl-Break counts as A, other keys are ignored. After R or F the
// screen is put back as it was before the prompt.
DiskError::Choice askAbortRetryFail(Machine& machine, const DiskError& error);

// "Write protect error writing drive A", "Write fault error writing drive A"
// or "Read fault error reading drive A".
std::string criticalErrorMessage(const DiskError& error);

// One line for a log: which file, why, and what the player chose.
std::string describeDiskError(const DiskError& error);

// A refusal to write at all (a read-only medium or folder) rather than a write that failed.
bool isWriteProtectError(int errorNumber);

}  // namespace pc
