// Which terminal the game is in, and so how it draws there, from what real
// terminals answered the host's probe. The answers in tests/terminals/ were
// recorded in the terminals themselves with scripts/terminal-answers.py.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "host/terminal/picture_choice.h"
#include "host/terminal/terminal_identity.h"
#include "host/terminal/terminal_probe.h"

namespace host {

void PrintTo(const TerminalDrawing& drawing, std::ostream* out) {
  *out << familyName(drawing.family) << ", pictures " << static_cast<int>(drawing.pictures)
       << (drawing.doubleWidthLines ? ", double-width lines" : ", two columns a character");
}

}  // namespace host

namespace {

using host::PictureChoice;
using host::TerminalFamily;
using P = host::PictureProtocol;

// A recorded terminal: its environment ("env NAME=VALUE" lines) and what it
// answered ("answer" and the bytes, the escape character written \e).
struct Recording {
  std::map<std::string, std::string> variables;
  std::string answer;
};

Recording readRecording(const std::string& name) {
  std::ifstream file(std::string(KWIZZO_SOURCE_DIR) + "/tests/terminals/" + name + ".txt");
  Recording recording;
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("env ", 0) == 0) {
      const std::size_t equals = line.find('=');
      recording.variables[line.substr(4, equals - 4)] = line.substr(equals + 1);
    } else if (line.rfind("answer ", 0) == 0) {
      const std::string text = line.substr(7);
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\e") == 0) {
          recording.answer += '\x1b';
          ++i;
        } else {
          recording.answer += text[i];
        }
      }
    }
  }
  return recording;
}

host::TerminalEnvironment environmentOf(const Recording& recording) {
  return host::TerminalEnvironment::from([&](const char* name) {
    const auto it = recording.variables.find(name);
    return it != recording.variables.end() ? it->second : std::string();
  });
}

// What the host does with a terminal's answers: decide from the environment,
// take the answers out of what came, decide how to draw.
host::TerminalDrawing drawingIn(const host::TerminalEnvironment& environment, std::string input,
                                PictureChoice choice = PictureChoice::Auto) {
  const host::PictureDecision decision = host::decidePictures(choice, environment);
  host::ProbeAnswers answers;
  if (decision.askAttributes || decision.tryDoubleWidth) {
    EXPECT_TRUE(host::takeProbeAnswers(input, answers)) << "the primary attributes close the answers";
    EXPECT_EQ(input, "") << "every answer is taken out, none left to be typed as keys";
  }
  return host::decideDrawing(decision, environment, answers);
}

TEST(TerminalIdentity, RecordedTerminalsGetWhatTheyDraw) {
  struct Case {
    const char* recording;
    host::TerminalDrawing drawing;
  };
  const Case cases[] = {
      {"xterm", {TerminalFamily::Xterm, P::Symbols, true}},
      {"xterm-vt340", {TerminalFamily::Xterm, P::Sixel, true}},
      {"mlterm", {TerminalFamily::Mlterm, P::Sixel, true}},
      {"kitty", {TerminalFamily::Kitty, P::Kitty, false}},
      // konsole answers sixel in its attributes, but places sixel pictures a row off
      {"konsole", {TerminalFamily::Konsole, P::Kitty, true}},
      {"xfce4-terminal", {TerminalFamily::Vte, P::Symbols, false}},
      // Multiplexers pass neither pictures nor double-width lines on; the host asks them nothing.
      {"tmux", {TerminalFamily::Tmux, P::Symbols, false}},
      {"screen", {TerminalFamily::Screen, P::Symbols, false}},
  };
  for (const Case& c : cases) {
    const Recording recording = readRecording(c.recording);
    ASSERT_FALSE(recording.answer.empty()) << c.recording << ": no recorded answer";
    EXPECT_EQ(drawingIn(environmentOf(recording), recording.answer), c.drawing) << c.recording;
  }
}

TEST(TerminalIdentity, TheTerminalsOwnAnswersOutweighWhatItsEnvironmentInherited) {
  // A terminal started from another keeps that one's variables: xterm from konsole, VTE from kitty.
  Recording xterm = readRecording("xterm");
  xterm.variables["KONSOLE_VERSION"] = "221203";
  xterm.variables["KITTY_WINDOW_ID"] = "1";
  EXPECT_EQ(drawingIn(environmentOf(xterm), xterm.answer), (host::TerminalDrawing{TerminalFamily::Xterm, P::Symbols, true}));
  Recording vte = readRecording("xfce4-terminal");
  vte.variables["KONSOLE_VERSION"] = "221203";
  EXPECT_EQ(drawingIn(environmentOf(vte), vte.answer), (host::TerminalDrawing{TerminalFamily::Vte, P::Symbols, false}))
      << "VTE's secondary attributes are its own";

  // A terminal that does not answer in time is known by its environment alone.
  struct Silent {
    const char* what;
    std::map<std::string, std::string> variables;
    host::TerminalDrawing drawing;
  };
  const Silent silent[] = {
      {"kitty", {{"TERM", "xterm-kitty"}}, {TerminalFamily::Kitty, P::Kitty, false}},
      {"konsole", {{"TERM", "xterm-256color"}, {"KONSOLE_VERSION", "221203"}}, {TerminalFamily::Konsole, P::Kitty, true}},
      {"VTE", {{"TERM", "xterm-256color"}, {"VTE_VERSION", "7006"}}, {TerminalFamily::Vte, P::Symbols, false}},
      {"mlterm", {{"TERM", "mlterm"}}, {TerminalFamily::Mlterm, P::Sixel, true}},
      {"iTerm2 over ssh", {{"TERM", "xterm-256color"}, {"LC_TERMINAL", "iTerm2"}}, {TerminalFamily::Iterm, P::Iterm, false}},
      {"WezTerm", {{"TERM", "xterm-256color"}, {"WEZTERM_PANE", "0"}}, {TerminalFamily::WezTerm, P::Sixel, false}},
      {"an unknown one", {{"TERM", "xterm-256color"}}, {TerminalFamily::Unknown, P::Symbols, false}},
  };
  for (const Silent& s : silent) {
    const host::TerminalEnvironment environment = environmentOf({s.variables, ""});
    const host::PictureDecision decision = host::decidePictures(PictureChoice::Auto, environment);
    EXPECT_EQ(host::decideDrawing(decision, environment, {}), s.drawing) << s.what;
  }
}

TEST(TerminalIdentity, AnUnknownTerminalIsTakenAtItsCursor) {
  // One the host does not know draws double-width lines when the cursor kept to their 40 columns.
  const host::TerminalEnvironment environment = environmentOf({{{"TERM", "xterm-256color"}}, ""});
  EXPECT_TRUE(drawingIn(environment, "\x1b[1;40R\x1b[?62;4c").doubleWidthLines);
  EXPECT_FALSE(drawingIn(environment, "\x1b[1;60R\x1b[?62;4c").doubleWidthLines);
  EXPECT_EQ(drawingIn(environment, "\x1b[1;60R\x1b[?62;4c").pictures, P::Sixel) << "its attributes offer sixel";
  // A family known not to draw them does not, wherever its cursor went.
  EXPECT_FALSE(drawingIn(environment, "\x1b[1;40R\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c").doubleWidthLines);
  // Told the protocol, the host takes it; the lines are still the terminal's.
  Recording konsole = readRecording("konsole");
  EXPECT_EQ(drawingIn(environmentOf(konsole), konsole.answer, PictureChoice::Sixel),
            (host::TerminalDrawing{TerminalFamily::Konsole, P::Sixel, true}));
}

}  // namespace
