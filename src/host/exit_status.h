#pragma once

namespace host {

// kwizzo's exit status when it refuses to start or cannot finish what it was
// asked: a bad command line or keys file, disks that cannot be set up or are in
// use by another copy, no display to open, a trace, WAV or picture not written.
// The program's own statuses (0, 1 after Ctrl-Break, 2 after Abort, 3 after a
// missing file) are the other ones.
inline constexpr int kUsageError = 2;

}  // namespace host
