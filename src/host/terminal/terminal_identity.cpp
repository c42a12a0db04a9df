/*
 * Settles how the host draws in a terminal by first putting a name to it. decideDrawing is the way
 * in: it has identifyTerminal turn the probe's answers and the environment into a family, then
 * hands that family to autoPictures and drawsDoubleWidthLines, which fall back on the probe's
 * answers where the family alone does not settle the matter. Nothing is kept between calls, so the
 * same inputs give the same drawing.
 */
#include "host/terminal/terminal_identity.h"

#include <string_view>

namespace host {

namespace {

// A text shorter than the prefix is no match: substr stops at the end of the text, and the shorter
// piece compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

TerminalFamily familyByVersion(std::string_view version) {
  struct Name {
    std::string_view prefix;
    TerminalFamily family;
  };
  // Each prefix keeps the character after the name, so a longer name that merely begins alike is
  // not taken for it. Case counts too.
  static constexpr Name kNames[] = {
      {"XTerm(", TerminalFamily::Xterm},       {"kitty(", TerminalFamily::Kitty},
      {"tmux ", TerminalFamily::Tmux},         {"WezTerm ", TerminalFamily::WezTerm},
      {"foot(", TerminalFamily::Foot},         {"Konsole ", TerminalFamily::Konsole},
      {"VTE(", TerminalFamily::Vte},           {"ghostty ", TerminalFamily::Ghostty},
      {"iTerm2 ", TerminalFamily::Iterm},      {"mlterm(", TerminalFamily::Mlterm},
      {"contour ", TerminalFamily::Contour},
  };
  for (const Name& name : kNames) {
    if (startsWith(version, name.prefix)) return name.family;
  }
  return TerminalFamily::Unknown;
}

// Only where the first number (or with it the version) is one terminal's own.
TerminalFamily familyBySecondaryAttributes(const std::vector<int>& numbers) {
  // An empty answer must be caught here, before numbers[0] is read.
  if (numbers.empty()) return TerminalFamily::Unknown;
  switch (numbers[0]) {
    case 83: return TerminalFamily::Screen;  // 'S'
    case 84: return TerminalFamily::Tmux;    // 'T'
    case 65: return TerminalFamily::Vte;     // VTE since 0.54; xterm as a VT525 names itself first
    case 24:
      // mlterm answers as a VT320 of version 279 (xterm as a VT320 says 379 and names itself)
      if (numbers.size() > 1 && numbers[1] == 279) return TerminalFamily::Mlterm;
      // 24 with another version, or with none, stays Unknown, and the environment decides.
      break;
    default: break;
  }
  return TerminalFamily::Unknown;
}

TerminalFamily familyByEnvironment(const TerminalEnvironment& e) {
  // The multiplexers are tested before the terminals, whose variables can be inherited inside
  // them: with both tmux and kittyWindow set the answer is Tmux. tmux goes before screen because a
  // TERM beginning with "screen" is also used inside tmux.
  if (e.tmux || startsWith(e.term, "tmux")) return TerminalFamily::Tmux;
  if (e.screen || startsWith(e.term, "screen")) return TerminalFamily::Screen;
  if (e.kittyWindow || e.term == "xterm-kitty") return TerminalFamily::Kitty;
  if (e.termProgram == "ghostty" || e.term == "xterm-ghostty") return TerminalFamily::Ghostty;
  if (e.termProgram == "iTerm.app" || e.lcTerminal == "iTerm2") return TerminalFamily::Iterm;
  if (e.termProgram == "WezTerm" || e.weztermPane) return TerminalFamily::WezTerm;
  if (startsWith(e.term, "foot")) return TerminalFamily::Foot;
  if (e.term == "mlterm" || e.mlterm) return TerminalFamily::Mlterm;
  if (startsWith(e.term, "contour")) return TerminalFamily::Contour;
  if (e.konsole) return TerminalFamily::Konsole;
  if (e.vte) return TerminalFamily::Vte;
  return TerminalFamily::Unknown;
}

}  // namespace

const char* familyName(TerminalFamily family) {
  switch (family) {
    case TerminalFamily::Unknown: break;
    case TerminalFamily::Xterm: return "xterm";
    case TerminalFamily::Mlterm: return "mlterm";
    case TerminalFamily::Konsole: return "konsole";
    case TerminalFamily::Vte: return "VTE";
    case TerminalFamily::Kitty: return "kitty";
    case TerminalFamily::Ghostty: return "Ghostty";
    case TerminalFamily::Iterm: return "iTerm2";
    case TerminalFamily::WezTerm: return "WezTerm";
    case TerminalFamily::Foot: return "foot";
    case TerminalFamily::Contour: return "contour";
    case TerminalFamily::Tmux: return "tmux";
    case TerminalFamily::Screen: return "screen";
  }
  return "unknown";
}

TerminalFamily identifyTerminal(const TerminalEnvironment& environment, const ProbeAnswers& answers) {
  if (answers.version) {
    // A version that matches no prefix does not end the search; it goes on to the secondary
    // attributes as if no version had come.
    if (const TerminalFamily family = familyByVersion(*answers.version); family != TerminalFamily::Unknown) {
      return family;
    }
  }
  if (answers.secondaryAttributes) {
    if (const TerminalFamily family = familyBySecondaryAttributes(*answers.secondaryAttributes);
        family != TerminalFamily::Unknown) {
      return family;
    }
  }
  return familyByEnvironment(environment);
}

PictureProtocol autoPictures(TerminalFamily family, const std::optional<std::vector<int>>& attributes) {
  switch (family) {
    case TerminalFamily::Kitty:
    case TerminalFamily::Ghostty:
    case TerminalFamily::Konsole: return PictureProtocol::Kitty;
    case TerminalFamily::Iterm: return PictureProtocol::Iterm;
    case TerminalFamily::WezTerm:
    case TerminalFamily::Foot:
    case TerminalFamily::Mlterm:
    case TerminalFamily::Contour: return PictureProtocol::Sixel;
    // Symbols here even when the device attributes offer sixel, as they are not looked at for
    // these two.
    case TerminalFamily::Tmux:
    case TerminalFamily::Screen: return PictureProtocol::Symbols;
    case TerminalFamily::Xterm:
    case TerminalFamily::Vte:
    case TerminalFamily::Unknown: break;
  }
  return protocolFromAttributes(attributes);
}

// The cursor test at the end is reached only by families that neither list settles, Unknown among
// them.
bool drawsDoubleWidthLines(TerminalFamily family, const ProbeAnswers& answers) {
  switch (family) {
    case TerminalFamily::Xterm:
    case TerminalFamily::Mlterm:
    case TerminalFamily::Konsole: return true;
    case TerminalFamily::Vte:
    case TerminalFamily::Kitty:
    case TerminalFamily::Tmux:
    case TerminalFamily::Screen: return false;
    case TerminalFamily::Ghostty:
    case TerminalFamily::Iterm:
    case TerminalFamily::WezTerm:
    case TerminalFamily::Foot:
    case TerminalFamily::Contour:
    case TerminalFamily::Unknown: break;
  }
  return answers.cursorKeptOnDoubleWidthLine();
}

TerminalDrawing decideDrawing(const PictureDecision& decision, const TerminalEnvironment& environment,
                              const ProbeAnswers& answers) {
  TerminalDrawing drawing;
  drawing.family = identifyTerminal(environment, answers);
  // A protocol already decided wins over the family: Symbols stays Symbols in kitty, and
  // autoPictures is not asked.
  drawing.pictures = decision.protocol ? *decision.protocol : autoPictures(drawing.family, answers.attributes);
  // tryDoubleWidth can only rule the lines out, not force them: when it is true, VTE still gets
  // false.
  drawing.doubleWidthLines = decision.tryDoubleWidth && drawsDoubleWidthLines(drawing.family, answers);
  return drawing;
}

}  // namespace host
