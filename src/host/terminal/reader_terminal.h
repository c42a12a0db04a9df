#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/reader/screen_reader.h"
#include "host/realtime/display_and_input.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal_io.h"
#include "pc/machine.h"

namespace host {

// The terminal for a player who reads it with a screen reader or a braille
// display: no picture and no cursor movement, only the screen reader's lines
// written one after the other, each on a line of its own, and "> " after
// them while the game waits for the player. The keys are the terminal host's;
// the reader's own (Ctrl+F11 the whole screen again, Ctrl+F12 the countdown,
// host_keys.h) it answers itself.
class ReaderTerminal : public DisplayAndInput {
 public:
  explicit ReaderTerminal(TerminalIo& terminal);

  void present(pc::Machine& machine, bool blinkVisible, bool everything) override;
  std::vector<HostEvent> waitForInput(WallTime deadline) override;
  void suspend() override;
  void showNotice(const std::string& notice) override;
  void keyAwaited(pc::Machine& machine) override;

  void close();
  void writeAfterClose(const std::string& text);

 private:
  // Shows the reader the screen if it changed, and writes what it says.
  void look(pc::Machine& machine, bool awaitingKey);
  void say(const Reading& reading);

  TerminalIo& terminal_;
  KeyDecoder decoder_;
  pc::XtKeyboard keyboard_;
  ScreenReader reader_;
  pc::Machine* machine_ = nullptr;
  std::uint64_t seenGeneration_ = 0;
  bool promptShown_ = false;
  bool waitingForKey_ = false;
  std::string notice_;
  std::optional<WallTime> escapeSince_;
};

}  // namespace host
