/*
 * Settles how pictures reach the terminal, in up to two steps. The environment is first reduced to
 * a TerminalEnvironment, which decidePictures weighs against the user's choice. It returns either
 * a protocol or a request to ask the terminal, not both. When the terminal is asked,
 * protocolFromAttributes can turn its answer into sixel or symbols.
 */
#include "host/terminal/picture_choice.h"

#include <algorithm>
#include <cstdlib>

namespace host {

namespace {

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// getenv gives null for an unset variable, which a std::string cannot be built from; unset and
// empty thus look the same to callers.
std::string processVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

// Matches exactly and by case: "Sixel" or an empty text gives nullopt.
std::optional<PictureChoice> parsePictureChoice(std::string_view text) {
  if (text == "auto") return PictureChoice::Auto;
  if (text == "sixel") return PictureChoice::Sixel;
  if (text == "kitty") return PictureChoice::Kitty;
  if (text == "iterm") return PictureChoice::Iterm;
  if (text == "symbols") return PictureChoice::Symbols;
  return std::nullopt;
}

TerminalEnvironment TerminalEnvironment::fromProcess() { return from(&processVariable); }

// The flags record only that a variable is not empty, so a value of "0" counts as set too.
TerminalEnvironment TerminalEnvironment::from(const std::function<std::string(const char*)>& variable) {
  TerminalEnvironment e;
  e.term = variable("TERM");
  e.termProgram = variable("TERM_PROGRAM");
  e.lcTerminal = variable("LC_TERMINAL");
  e.kittyWindow = !variable("KITTY_WINDOW_ID").empty();
  e.weztermPane = !variable("WEZTERM_PANE").empty();
  e.tmux = !variable("TMUX").empty();
  e.screen = !variable("STY").empty();
  e.mlterm = !variable("MLTERM").empty();
  e.konsole = !variable("KONSOLE_VERSION").empty();
  e.vte = !variable("VTE_VERSION").empty();
  return e;
}

// TERM is checked as well because TMUX and STY may not be passed on, as over ssh;
// "screen-256color" is enough.
bool underMultiplexer(const TerminalEnvironment& e) {
  return e.tmux || e.screen || startsWith(e.term, "tmux") || startsWith(e.term, "screen");
}

PictureDecision decidePictures(PictureChoice choice, const TerminalEnvironment& e) {
  PictureDecision decision;
  const bool plain = e.term.empty() || e.term == "dumb" || e.term == "linux";
  // Set before the switch so that a named protocol carries it too. Sixel asked for under tmux
  // stays Sixel, but without the double-width test.
  decision.tryDoubleWidth = !underMultiplexer(e) && !plain;
  switch (choice) {
    case PictureChoice::Sixel: decision.protocol = PictureProtocol::Sixel; return decision;
    case PictureChoice::Kitty: decision.protocol = PictureProtocol::Kitty; return decision;
    case PictureChoice::Iterm: decision.protocol = PictureProtocol::Iterm; return decision;
    case PictureChoice::Symbols: decision.protocol = PictureProtocol::Symbols; return decision;
    case PictureChoice::Auto: break;
  }
  if (underMultiplexer(e) || plain) {
    decision.protocol = PictureProtocol::Symbols;
  } else {
    decision.askAttributes = true;
  }
  return decision;
}

PictureProtocol protocolFromAttributes(const std::optional<std::vector<int>>& attributes) {
  // The first number is the terminal's class; the features follow it.
  if (!attributes || attributes->empty()) return PictureProtocol::Symbols;
  // Skipping the first number matters: {62, 4, 22} gives sixel, {4, 6} gives symbols. The check
  // for an empty list above keeps begin() + 1 valid.
  const bool sixel = std::find(attributes->begin() + 1, attributes->end(), 4) != attributes->end();
  return sixel ? PictureProtocol::Sixel : PictureProtocol::Symbols;
}

}  // namespace host
