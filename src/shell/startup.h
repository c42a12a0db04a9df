#pragma once

namespace kwizzo {

inline constexpr int kFatalErrorStatus = 3;

// Loads Settings and HighScore (or, on the first run, detects the adapters and
// runs the configuration menu) and makes the chosen display active.
void startUp();

// Write 12345 into the adapter's display memory and read it back.
int probeColourAdapter();
int probeMonoAdapter();

// Writes Settings to qg.dat on the current drive ("w"); nothing is saved when it cannot be opened.
void saveSettingsOnCurrentDrive();

// Leaves the PC on a plain cleared text screen at the normal end.
void restoreTextScreen();

// A file that must exist could not be opened: report it and end the program.
[[noreturn]] void fatalError();

}  // namespace kwizzo
