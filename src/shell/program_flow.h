#pragma once

namespace kwizzo {

// The main routine: the whole run of the program, from start-up to the exit
// status it returns.
int kwizzoMain();

// Gives every variable of the program the value it has when DOS loads it.
void clearProgramMemory();

}  // namespace kwizzo
