#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/realtime/display_and_input.h"
#include "host/render/screen_watch.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/picture_choice.h"
#include "host/terminal/pixel_picture.h"
#include "host/terminal/symbol_picture.h"
#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_io.h"
#include "host/terminal/terminal_layout.h"
#include "pc/machine.h"

namespace host {

// How the terminal host draws, from the command line and the environment.
struct TerminalSettings {
  PictureChoice pictures = PictureChoice::Auto;
  Charset charset = Charset::Utf8;
  TerminalEnvironment environment;
};

// The game in a terminal: it shows the screen as terminal cells in the middle
// of the terminal, sending only what changed, and turns the bytes the terminal
// sends into keys. The colour graphics screens are block symbols, or pictures
// in pixels where the terminal takes them. The real-time core does the
// waiting and the clock.
class TerminalHost : public DisplayAndInput {
 public:
  TerminalHost(TerminalIo& terminal, TerminalSettings settings);

  void present(pc::Machine& machine, bool blinkVisible, bool everything) override;
  std::vector<HostEvent> waitForInput(WallTime deadline) override;
  void suspend() override;
  // The terminal's own cursor stands for the PC's, blinking as the terminal has it.
  bool drawsCursorBlink() const override { return false; }
  // In the status line (when there is a row for it), in the terminal's title,
  // and on a screen that shows nothing (a display this PC has not got).
  void showNotice(const std::string& notice) override;

  // After the run: the terminal given back as it was, the pictures removed.
  void close();
  // Text for the real terminal once it is given back (a fatal error's message).
  void writeAfterClose(const std::string& text);

 private:
  // Before the first colour screen: asks the terminal what it can draw.
  void probe();
  // Blanks the whole terminal, its lines single-width again.
  std::string clearScreen() const;
  std::string presentPicture(const pc::Adapter& adapter, const TerminalLayout& layout, int terminalRows,
                             bool everything);
  TerminalFrame composeCells(const pc::Adapter& adapter, bool blinkVisible);
  std::string presentCells(TerminalFrame frame, const TerminalLayout& layout, int terminalRows);
  std::string presentStatus(pc::Machine& machine, const TerminalLayout& layout);
  void readInput(std::vector<HostEvent>& events);
  void decode(std::string_view bytes, std::vector<HostEvent>& events);
  bool tooSmall() const;
  std::string statusLine(pc::Machine& machine) const;
  void writeNotice(TerminalFrame& frame) const;

  TerminalIo& terminal_;
  TerminalSettings settings_;
  KeyDecoder decoder_;
  pc::XtKeyboard keyboard_;  // the terminal's keys are typed on it
  ColourDepth depth_;
  bool probed_ = false;
  PictureProtocol protocol_ = PictureProtocol::Symbols;
  bool doubleWidthLines_ = false;
  std::optional<std::pair<int, int>> cellSize_px_;  // as the terminal answered
  std::optional<SymbolPicture> symbols_;           // made at the first graphics screen
  std::optional<PixelPicture> pixels_;
  ScreenWatch watch_;  // whether the screen changed since it was last sent
  std::optional<TerminalFrame> shown_;
  std::optional<TerminalLayout> shownLayout_;
  std::string shownStatus_;
  std::string notice_;          // what the player must be told beside the screen
  bool noticeChanged_ = false;  // the frame is drawn again for it
  std::string pendingInput_;     // what came while the terminal was probed
  bool messageShown_ = false;    // the "needs a terminal of 80x25" message is on the screen
  bool reportedHidden_ = false;  // the core was told the screen cannot be shown
  bool oneRowShortFits_ = false;  // the screen shows whole in 24 rows
  bool fitChanged_ = false;
  bool firstWait_ = true;
  bool keyEventsLogged_ = false;
  std::optional<WallTime> escapeSince_;
};

}  // namespace host
