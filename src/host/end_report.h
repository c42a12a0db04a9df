#pragma once

#include <optional>
#include <string>

#include "pc/dos.h"
#include "pc/machine.h"

namespace host {

// One line that says what went wrong after the program ended on a file it
// could not open: the game's own message ("Error 0 in file") names nothing,
// so this names the drive and the file, why, and what to do. Empty after any
// other end.
std::optional<std::string> explainEnd(pc::Machine& machine, const pc::RunResult& result);

// The line for one failed open.
std::string explainOpenFailure(const pc::OpenFailure& failure);

// Prints the line on standard error and puts it in the log, when there is one.
void reportEnd(pc::Machine& machine, const pc::RunResult& result);

}  // namespace host
