#pragma once

#include <string>

#include "pc/machine.h"

namespace host {

// After a run that ended in one of the program's fatal errors (neither a normal
// end nor Ctrl-Break), the text on its last screen, row by row without
// trailing blanks, for a host to print once its own screen is gone; else empty.
std::string fatalErrorText(pc::Machine& machine, const pc::RunResult& result);

}  // namespace host
