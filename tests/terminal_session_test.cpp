// The terminal host as a real terminal sees it, in a pseudo-terminal: what it
// sets in the terminal while the game runs and gives back on every way out,
// and how it clears the screen between wholly different screens.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <thread>

#include "host/script/key_name.h"
#include "scenario_support.h"
#include "terminal_pty.h"

namespace {

using namespace std::chrono_literals;

kt::PtyOptions monoGame(const kt::Disks& disks) {
  kt::PtyOptions options;
  options.arguments = {"--host", "terminal", "--adapters", "mono", "--log", "/dev/null",
                       "--drive", "A=" + disks.game.string(), "--drive", "B=" + disks.questions.string()};
  return options;
}

TEST(TerminalSession, AWhollyNewScreenIsDrawnOnACleanedTerminal) {
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  kt::PtySession session(KWIZZO_PROGRAM, monoGame(disks));
  ASSERT_NE(session.waitFor("Hi-Score ->").time_since_epoch().count(), 0);
  const std::size_t title = session.bytes();
  // Space, until the title takes it: it throws away the keys that come while it draws.
  bool notice = false;
  for (int tries = 0; tries < 120 && !notice; ++tries) {
    session.type(" ");
    notice = session.waitFor("Note", title, 500ms).time_since_epoch().count() != 0;
  }
  ASSERT_TRUE(notice);
  const std::string output = session.output();
  EXPECT_LT(output.find("\x1b[2J", title), output.find("Note", title))
      << "the title's big letters are cleared away before the notice, not overwritten";
}

TEST(TerminalSession, XtermsMetaSendsEscWhileTheGameRunsAndIsGivenBackOnEveryWayOut) {
  constexpr char kSet[] = "\x1b[?1036s\x1b[?1036h";  // saved, then set
  constexpr char kRestored[] = "\x1b[?1036r";
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  kt::PtySession session(KWIZZO_PROGRAM, monoGame(disks));
  ASSERT_NE(session.waitFor(kSet).time_since_epoch().count(), 0);
  ASSERT_NE(session.waitFor("Hi-Score ->").time_since_epoch().count(), 0);

  // Ctrl-Z: given back before the game stops; set again when it goes on.
  const std::size_t beforeSuspend = session.bytes();
  session.type("\x1a");
  ASSERT_NE(session.waitFor(kRestored, beforeSuspend).time_since_epoch().count(), 0);
  const std::string suspended = session.output();
  const std::size_t restored = suspended.find(kRestored, beforeSuspend);
  EXPECT_NE(suspended.find("\x1b[2J", beforeSuspend), std::string::npos) << "the rows the game used are cleared";
  EXPECT_LT(suspended.find("\x1b[2J", beforeSuspend), suspended.find("\x1b[?1049l", beforeSuspend))
      << "before the alternate screen is left, for a terminal that has none";
  ::kill(session.pid(), SIGCONT);
  ASSERT_NE(session.waitFor(kSet, restored).time_since_epoch().count(), 0) << "set again after fg";

  // Ctrl-C: the game ends and the terminal has its own setting again.
  const std::size_t beforeEnd = session.bytes();
  session.type("\x03");
  ASSERT_NE(session.waitFor(kRestored, beforeEnd).time_since_epoch().count(), 0);
  EXPECT_EQ(session.waitForExit(std::chrono::seconds(60)), 1) << "Ctrl-Break ended the program";
  const std::string ended = session.output();
  EXPECT_GT(ended.rfind(kRestored), ended.rfind(kSet)) << "nothing set it again";
}

// A terminal that answers like kitty gets its keys told apart and reported
// going down and up (the flags pushed), and its own flags back (popped)
// whenever the game leaves the screen.
TEST(TerminalSession, TheKittyKeyboardProtocolIsUsedWhereTheTerminalHasItAndGivenBackOnEveryWayOut) {
  constexpr char kPush[] = "\x1b[>15u";
  constexpr char kPop[] = "\x1b[<u";
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  kt::PtyOptions options = monoGame(disks);
  options.kittyKeyboard = true;
  kt::PtySession session(KWIZZO_PROGRAM, options);
  ASSERT_NE(session.waitFor(kPush).time_since_epoch().count(), 0);
  ASSERT_NE(session.waitFor("Hi-Score ->").time_since_epoch().count(), 0);

  // Ctrl-Z as the protocol sends it, Ctrl going down first: popped while the alternate screen is still
  // there (each screen has its own stack), pushed again after fg.
  const std::size_t beforeSuspend = session.bytes();
  session.type("\x1b[57442;5u\x1b[122;5u");
  ASSERT_NE(session.waitFor("\x1b[?1049l", beforeSuspend).time_since_epoch().count(), 0);
  const std::string suspended = session.output();
  const std::size_t popped = suspended.find(kPop, beforeSuspend);
  EXPECT_LT(popped, suspended.find("\x1b[?1049l", beforeSuspend));
  ::kill(session.pid(), SIGCONT);
  ASSERT_NE(session.waitFor("\x1b[?1049h", popped).time_since_epoch().count(), 0);
  ASSERT_NE(session.waitFor(kPush, popped).time_since_epoch().count(), 0) << "pushed again after fg";
  const std::string resumed = session.output();
  EXPECT_GT(resumed.find(kPush, popped), resumed.find("\x1b[?1049h", popped)) << "on the alternate screen";

  // Ctrl-C as the protocol sends it ends the game, which pops the flags.
  const std::size_t beforeEnd = session.bytes();
  session.type("\x1b[57442;5u\x1b[99;5u");
  ASSERT_NE(session.waitFor(kPop, beforeEnd).time_since_epoch().count(), 0);
  EXPECT_EQ(session.waitForExit(std::chrono::seconds(60)), 1) << "Ctrl-Break ended the program";

  // A signal that ends the game pops them too.
  kt::PtySession killed(KWIZZO_PROGRAM, options);
  ASSERT_NE(killed.waitFor(kPush).time_since_epoch().count(), 0);
  ASSERT_NE(killed.waitFor("Hi-Score ->").time_since_epoch().count(), 0);
  const std::size_t beforeKill = killed.bytes();
  ::kill(killed.pid(), SIGTERM);
  EXPECT_EQ(killed.waitForExit(std::chrono::seconds(60)), 128 + SIGTERM);
  EXPECT_NE(killed.waitFor(kPop, beforeKill, 5s).time_since_epoch().count(), 0) << "popped as the game died";
}

// What a terminal that reports every key going down and up with the kitty
// keyboard protocol sends: "CSI code ; 1+modifiers : event u".
std::string kittyKey(int code, int modifiers, int event) {
  return "\x1b[" + std::to_string(code) + ";" + std::to_string(1 + modifiers) + ":" + std::to_string(event) + "u";
}
constexpr int kDown = 1, kRepeat = 2, kUp = 3;
constexpr int kShiftBit = 1, kAltBit = 2, kCtrlBit = 4, kCapsLockBit = 64;
struct Modifier {
  int code;
  int bit;
};
constexpr Modifier kNone{0, 0}, kLeftShift{57441, kShiftBit}, kLeftCtrl{57442, kCtrlBit}, kLeftAlt{57443, kAltBit};

// A key down and up, with these modifiers (and locks) held.
std::string tap(int code, int modifiers) { return kittyKey(code, modifiers, kDown) + kittyKey(code, modifiers, kUp); }

// A key typed with a modifier held: the modifier down, the key down and up, the modifier up.
std::string typed(Modifier held, int code, int locks = 0) {
  if (held.code == 0) return tap(code, locks);
  return kittyKey(held.code, held.bit, kDown) + tap(code, held.bit | locks) + kittyKey(held.code, 0, kUp);
}

// Every key of the 83-key keyboard that other terminals cannot send, typed in
// a terminal that answers like kitty's keyboard protocol, gives the BIOS word
// the script host's key of that name gives (none where the PC gave none).
TEST(TerminalSession, ATerminalReportingKeysDownAndUpTypesThePcsEveryKey) {
  struct Row {
    std::string what;
    std::string bytes;
    std::vector<std::string> keys;  // as a keys file names them
  };
  std::vector<Row> rows;
  for (char digit = '2'; digit <= '9'; ++digit) {
    rows.push_back({std::string("Ctrl-") + digit, typed(kLeftCtrl, digit), {std::string("Ctrl-") + digit}});
  }
  const std::vector<Row> others = {
      {"Ctrl-Enter", typed(kLeftCtrl, 13), {"Ctrl-Enter"}},
      {"Alt-Esc", typed(kLeftAlt, 27), {"Alt-Esc"}},
      {"Alt-Enter", typed(kLeftAlt, 13), {"Alt-Enter"}},
      {"Alt-Tab", typed(kLeftAlt, 9), {"Alt-Tab"}},
      {"Alt-Backspace", typed(kLeftAlt, 127), {"Alt-Backspace"}},
      {"Ctrl-PrtSc", typed(kLeftCtrl, 57361), {"Ctrl-PrtSc"}},
      {"Ctrl-Break (Ctrl with Pause)", typed(kLeftCtrl, 57362), {"Break"}},
      {"Esc", typed(kNone, 27), {"Esc"}},
      // Shift from its own press: held over a key that repeats.
      {"Shift-a held", kittyKey(57441, kShiftBit, kDown) + kittyKey(97, kShiftBit, kDown) +
           kittyKey(97, kShiftBit, kRepeat) + kittyKey(97, kShiftBit, kUp) + kittyKey(57441, 0, kUp),
       {"A", "A"}},
      // The character's code on the keypad, typed when Alt goes up.
      {"Alt with the keypad's 6 and 5", kittyKey(57443, kAltBit, kDown) + tap(57405, kAltBit) + tap(57404, kAltBit) +
           kittyKey(57443, 0, kUp),
       {"0x0041"}},
      {"a with Caps Lock on", typed(kNone, 97, kCapsLockBit), {"A"}},
  };
  rows.insert(rows.end(), others.begin(), others.end());

  kt::PtyOptions options;
  options.kittyKeyboard = true;
  kt::PtySession session(KWIZZO_TERMINAL_KEY_WORDS, options);
  ASSERT_NE(session.waitFor("\x1b[>15u", 0, 10s).time_since_epoch().count(), 0) << "the flags are pushed";
  // Each row, then q to end it; z after the last.
  std::string bytes;
  for (const Row& row : rows) bytes += row.bytes + typed(kNone, 'q');
  session.type(bytes + typed(kNone, 'z'));
  ASSERT_NE(session.waitFor("key 2C7A", 0, 10s).time_since_epoch().count(), 0) << session.output();

  std::vector<std::vector<std::uint16_t>> got(1);
  const std::string output = session.output();
  for (std::size_t at = output.find("key "); at != std::string::npos; at = output.find("key ", at + 1)) {
    const auto word = static_cast<std::uint16_t>(std::stoul(output.substr(at + 4, 4), nullptr, 16));
    if (word == 0x2C7A) break;
    if (word == 0x1071) {
      got.emplace_back();
    } else {
      got.back().push_back(word);
    }
  }
  ASSERT_EQ(got.size(), rows.size() + 1) << output;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    pc::XtKeyboard keyboard;
    std::vector<std::uint16_t> expected;
    for (const std::string& key : rows[i].keys) {
      if (const auto word = host::parseKeyName(key, keyboard).word) expected.push_back(*word);
    }
    EXPECT_EQ(got[i], expected) << rows[i].what;
  }
}

TEST(TerminalSession, ATerminalWithoutTheKittyKeyboardProtocolIsNotToldToUseIt) {
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  kt::PtySession session(KWIZZO_PROGRAM, monoGame(disks));
  ASSERT_NE(session.waitFor("Hi-Score ->").time_since_epoch().count(), 0);
  session.type("\x03");
  EXPECT_EQ(session.waitForExit(std::chrono::seconds(60)), 1);
  const std::string output = session.output();
  EXPECT_NE(output.find("\x1b[?u"), std::string::npos) << "asked";
  EXPECT_EQ(output.find("\x1b[>"), std::string::npos) << "never pushed";
  EXPECT_EQ(output.find("\x1b[<u"), std::string::npos) << "never popped";
}

std::string shell(const std::string& command) { return kt::shellOutput(command); }

// GNU screen in a pseudo-terminal of 80x26, as screen starts by default:
// without the alternate screen. What its window shows is its hardcopy.
class GnuScreen {
 public:
  GnuScreen(const std::string& command, const kt::fs::path& folder)
      : name_("kwizzo-test-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions_)),
        copy_(folder / "hardcopy.txt") {
    kt::PtyOptions options;
    options.rows = 26;
    options.arguments = {"-c", "/dev/null", "-S", name_, "sh", "-c", command};
    session_.emplace(screenProgram(), options);
  }
  ~GnuScreen() { shell("screen -S " + name_ + " -X quit 2>/dev/null"); }
  void type(const std::string& bytes) { session_->type(bytes); }
  std::string shows() {
    std::remove(copy_.c_str());
    shell("screen -S " + name_ + " -X hardcopy " + copy_.string() + " 2>/dev/null");
    // screen writes it after the command has returned.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!kt::fs::exists(copy_) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    return kt::fs::exists(copy_) ? kt::readFile(copy_) : "";
  }
  // Waits until the window shows `text` (or, with `shown` false, no longer does).
  bool waitFor(const std::string& text, bool shown = true) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
      const std::string window = shows();
      if (!window.empty() && (window.find(text) != std::string::npos) == shown) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  static std::string screenProgram() {
    std::string path = shell("command -v screen");
    while (!path.empty() && path.back() == '\n') path.pop_back();
    return path;
  }

 private:
  // Each session a name of its own: a session that is quitting still answers to its name.
  static inline int sessions_ = 0;
  std::string name_;
  kt::fs::path copy_;
  std::optional<kt::PtySession> session_;
};

bool haveGnuScreen() { return !GnuScreen::screenProgram().empty(); }

TEST(TerminalSession, UnderGnuScreenTheGamesRowsAreClearedOnCtrlZAndAtTheEnd) {
  if (!haveGnuScreen()) GTEST_SKIP() << "GNU screen is not installed";
  struct Key {
    const char* name;
    const char* bytes;
  };
  for (const Key key : {Key{"Ctrl-Z", "\x1a"}, Key{"Ctrl-C", "\x03"}}) {
    kt::Disks disks;
    kt::makeDisks(disks, kt::monoSettings());
    const auto script = disks.dir.path() / "run.sh";
    kt::writeFile(script, "HOME=" + disks.dir.folder("home").string() + " " + KWIZZO_PROGRAM +
                              " --host terminal --adapters mono --log /dev/null --drive A=" + disks.game.string() +
                              " --drive B=" + disks.questions.string() + "\n");
    // An interactive shell, with job control, as a player's is: the game is its job.
    GnuScreen screen("HOME=" + disks.dir.folder("home").string() + " bash --norc --noprofile -i -c 'sh " +
                         script.string() + "; sleep 60'",
                     disks.dir.path());
    ASSERT_TRUE(screen.waitFor("Hi-Score ->")) << key.name << ": " << screen.shows();
    screen.type(key.bytes);
    EXPECT_TRUE(screen.waitFor("Hi-Score ->", false)) << key.name << ": the game's rows stay: " << screen.shows();
  }
}

}  // namespace
