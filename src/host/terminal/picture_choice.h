#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/picture_protocols.h"

namespace host {

// What --pictures asks for.
enum class PictureChoice { Auto, Sixel, Kitty, Iterm, Symbols };
std::optional<PictureChoice> parsePictureChoice(std::string_view text);

// What the environment says of the terminal.
struct TerminalEnvironment {
  std::string term;         // TERM
  std::string termProgram;  // TERM_PROGRAM
  std::string lcTerminal;   // LC_TERMINAL (iTerm2 passes it over ssh)
  bool kittyWindow = false;  // KITTY_WINDOW_ID
  bool weztermPane = false;  // WEZTERM_PANE
  bool tmux = false;         // TMUX
  bool screen = false;       // STY
  bool mlterm = false;       // MLTERM
  bool konsole = false;      // KONSOLE_VERSION
  bool vte = false;          // VTE_VERSION

  static TerminalEnvironment fromProcess();
  // From the variables as `variable` gives them (empty when unset).
  static TerminalEnvironment from(const std::function<std::string(const char*)>& variable);
};

// Under tmux or screen, which pass neither pictures nor double-width lines on.
bool underMultiplexer(const TerminalEnvironment& environment);

// What the environment and the command line settle. With `auto` the terminal
// is asked who it is and what it offers (terminal_identity.h decides from the
// answers), except under a multiplexer or on a plain console.
struct PictureDecision {
  std::optional<PictureProtocol> protocol;
  bool askAttributes = false;
  bool tryDoubleWidth = false;  // worth testing whether it draws double-width lines
  bool operator==(const PictureDecision&) const = default;
};
PictureDecision decidePictures(PictureChoice choice, const TerminalEnvironment& environment);

// From the attributes the terminal answered (none: it did not answer in time):
// sixel pictures when it says it has them (attribute 4), else symbols.
PictureProtocol protocolFromAttributes(const std::optional<std::vector<int>>& attributes);

}  // namespace host
