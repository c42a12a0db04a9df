#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// The real terminal: raw mode and the alternate screen while the game runs,
// undone on every way out (a normal end, a signal that ends the program, a
// crash, an uncaught exception) and around a suspension.
class TerminalIo {
 public:
  // Takes over standard input and output; false when they are not a terminal.
  // `plainLines`: raw mode only, for a player whose screen reader reads the
  // lines written one after another (no alternate screen, the cursor kept).
  bool open(std::string& error, bool plainLines = false);
  // Leaves raw mode and the alternate screen; harmless to call twice.
  void close();

  // Asks the terminal for the kitty keyboard protocol's keys (every key told
  // apart and reported going down and up) until the game leaves, around a
  // suspension too.
  void useKittyKeys();

  void write(std::string_view bytes);
  // Columns and rows of the terminal, and its size in pixels where it says (else 0).
  struct Size {
    int columns = 80;
    int rows = 25;
    int width_px = 0;
    int height_px = 0;
  };
  Size size() const;
  // Whether input came within `timeout_ms`; then reads what there is.
  bool readWithin(int timeout_ms, std::string& into);

  // Stops the program as Ctrl-Z would, with the terminal given back meanwhile.
  void suspend();

  // The file descriptor that becomes readable when a signal the host handles
  // arrived (a resize, a return from suspension), and which ones came.
  int signalFd() const;
  struct Signals {
    bool resized = false;
    bool resumed = false;
  };
  Signals takeSignals();
};

}  // namespace host
