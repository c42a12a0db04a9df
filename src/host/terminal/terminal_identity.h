#pragma once

#include "host/terminal/picture_choice.h"
#include "host/terminal/picture_protocols.h"
#include "host/terminal/terminal_probe.h"

namespace host {

// The terminals whose ways the host knows: what each draws is decided by
// which one it is, as their answers to the probe cannot show it (xterm,
// mlterm and konsole draw double-width lines but, like VTE, which does not,
// put the cursor where it would be on a single-width line).
enum class TerminalFamily {
  Unknown,
  Xterm,
  Mlterm,
  Konsole,
  Vte,  // GNOME Terminal, xfce4-terminal, Tilix and the others on the VTE widget
  Kitty,
  Ghostty,
  Iterm,
  WezTerm,
  Foot,
  Contour,
  Tmux,
  Screen,
};

const char* familyName(TerminalFamily family);

// Which terminal it is: first by the name it gave (XTVERSION), then by the
// secondary attributes where only one terminal answers so, then by what it
// put in the environment (which a program started in it passes on to
// another terminal it starts, so the terminal's own answers come first).
TerminalFamily identifyTerminal(const TerminalEnvironment& environment, const ProbeAnswers& answers);

// What `auto` draws the colour pictures with: the family's own protocol where
// one is known to work (konsole places sixel pictures a row off, but draws
// kitty pictures well), else sixel where the device attributes offer it.
PictureProtocol autoPictures(TerminalFamily family, const std::optional<std::vector<int>>& attributes);

// Whether the 40-column screens go on double-width lines: the families known
// to draw them do, those known not to do not, and any other does when it
// kept the cursor within a double-width line's columns.
bool drawsDoubleWidthLines(TerminalFamily family, const ProbeAnswers& answers);

// How the host draws in this terminal, from what the environment and the
// command line settled and what the terminal answered (nothing when it did not).
struct TerminalDrawing {
  TerminalFamily family = TerminalFamily::Unknown;
  PictureProtocol pictures = PictureProtocol::Symbols;
  bool doubleWidthLines = false;
  bool operator==(const TerminalDrawing&) const = default;
};
TerminalDrawing decideDrawing(const PictureDecision& decision, const TerminalEnvironment& environment,
                              const ProbeAnswers& answers);

}  // namespace host
