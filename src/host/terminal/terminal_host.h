#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/realtime/frontend.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/picture_cells.h"
#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_io.h"
#include "pc/machine.h"

namespace host {

// The game in a terminal: it shows the screen as terminal cells, sending only
// what changed, and turns the bytes the terminal sends into keys. The
// real-time core does the waiting and the clock.
class TerminalHost : public Frontend {
 public:
  explicit TerminalHost(TerminalIo& terminal);

  void present(pc::Machine& machine, bool blinkVisible, bool everything) override;
  std::vector<HostEvent> waitForInput(WallTime deadline) override;
  void suspend() override;

  // After the run: the last screen, then the terminal given back; a fatal
  // error's message is printed again on the real terminal.
  int finish(pc::Machine& machine, const pc::RunResult& result);

 private:
  void readInput(std::vector<HostEvent>& events);
  void translate(const std::vector<TerminalKey>& keys, std::vector<HostEvent>& events);
  bool tooSmall() const;
  std::string statusLine(pc::Machine& machine) const;

  TerminalIo& terminal_;
  KeyDecoder decoder_;
  ColourDepth depth_;
  PictureCells pictures_;
  std::optional<TerminalFrame> shown_;
  std::string shownStatus_;
  bool messageShown_ = false;   // the "needs a terminal of 80x25" message is on the screen
  bool reportedHidden_ = false;  // the core was told the screen cannot be shown
  bool firstWait_ = true;
  std::optional<WallTime> escapeSince_;
};

}  // namespace host
