// The terminal host in real terminals (xterm, mlterm, kitty) on an Xvfb
// server of the test's own: the server's picture of the terminal's window,
// for the colour display's 40-column menu of a first run and its title,
// against the script host's --shots pictures of the same screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

#include "host/render/cell_look.h"
#include "host/script/key_name.h"
#include "host/shots/png_writer.h"
#include "host/terminal/picture_protocols.h"
#include "host/terminal/terminal_layout.h"
#include "terminal_picture_support.h"
#include "test_support.h"
#include "window_support.h"
#include "x_display.h"

namespace {

using namespace std::chrono_literals;

constexpr int kColumns = 80;
constexpr int kRows = 26;  // the game's 25 and its status line
constexpr auto kScreenLimit = 20s;

struct Terminal {
  const char* name;
  // Its command line up to the program it runs, with a window of 80x26 cells
  // and no border round them, titled `title`.
  std::vector<std::string> (*command)(const std::string& title);
  std::vector<std::string> environment;
  bool reportsKeys = false;  // its keys come going down and up (the kitty keyboard protocol)
};

void PrintTo(const Terminal& t, std::ostream* out) { *out << t.name; }

std::vector<std::string> xterm(const std::string& title) {
  // As a VT340, which draws sixel pictures; a scalable font, as the server has no bitmap fonts.
  return {"xterm", "-ti", "vt340", "-geometry", "80x26+0+0", "-b", "0", "-fa", "DejaVu Sans Mono", "-fs", "10",
          "-T", title, "-e"};
}

std::vector<std::string> mlterm(const std::string& title) {
  return {"mlterm", "-g", "80x26+0+0", "--border=0", "--sb=false", "-w", "14", "-T", title, "-e"};
}

std::vector<std::string> kitty(const std::string& title) {
  return {"kitty", "--config", "NONE", "-o", "window_padding_width=0", "-o", "remember_window_size=no",
          "-o", "initial_window_width=80c", "-o", "initial_window_height=26c", "-o", "font_size=10",
          "--title", title};
}

// The colour display's first run: its settings menu in 40-column text, then
// (after these answers) the title in the stroke font.
const std::vector<std::string> kFirstRunKeys = {"n", "a", "b", "c", "d", "a", "b", "y", "y"};

void makeFirstRunDisks(kt::Disks& disks) {
  kt::makeDisks(disks, std::nullopt);
  for (const auto& entry : kt::fs::directory_iterator(kt::fs::path(KWIZZO_BUNDLED_DISKS) / "game-disk")) {
    if (entry.path().filename() == "qg.dat") continue;
    kt::fs::copy_file(entry.path(), disks.game / entry.path().filename(), kt::fs::copy_options::overwrite_existing);
  }
}

// The paper and whether ink shows on it in a rectangle of an image.
struct CellColours {
  std::uint32_t paper = 0;
  bool ink = false;
};

bool inkOn(const host::Image& image, int x0, int y0, int width, int height, std::uint32_t paper, int tolerance) {
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      if (!kt::nearColour(image.rgbAt(x, y), paper, tolerance)) return true;
    }
  }
  return false;
}

// The paper as the most common colour there.
CellColours cellColours(const host::Image& image, int x0, int y0, int width, int height, int tolerance) {
  std::map<std::uint32_t, int> counts;
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) ++counts[image.rgbAt(x, y)];
  }
  CellColours colours;
  int most = 0;
  for (const auto& [rgb, count] : counts) {
    if (count > most) std::tie(colours.paper, most) = std::pair(rgb, count);
  }
  colours.ink = inkOn(image, x0, y0, width, height, colours.paper, tolerance);
  return colours;
}

std::string hexColour(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

// What differs between the terminal's picture of a 40-column text screen and
// the script host's, cell by cell: each of the screen's 40x25 cells of 8x8
// pixels covers two of the terminal's cells (a double-width character or two
// single ones), where its paper must be the same colour and ink must show
// where it shows in the shot. The terminal's own cursor blinks as it likes:
// one cell may differ in its ink alone.
std::string textDifference(const host::Image& window, const kt::Shot& shot, host::FrameOrigin origin,
                           int cellWidth, int cellHeight) {
  constexpr int kTolerance = 24;
  std::string differences;
  int inkOnly = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 40; ++column) {
      // The shot's paper is its attribute's (a character may cover more of the cell than its paper does).
      CellColours want;
      want.paper = host::colourTextLook(static_cast<std::uint8_t>(kt::screenAttribute(*shot.screen, row, column))).paper;
      want.ink = inkOn(shot.picture, column * 8, row * 8, 8, 8, want.paper, 0);
      const CellColours got = cellColours(window, (origin.column + 2 * column) * cellWidth,
                                          (origin.row + row) * cellHeight, 2 * cellWidth, cellHeight, kTolerance);
      const bool paper = kt::nearColour(got.paper, want.paper, kTolerance);
      if (paper && got.ink != want.ink && ++inkOnly == 1) continue;
      if (!paper || got.ink != want.ink) {
        differences += "row " + std::to_string(row) + " column " + std::to_string(column) + ": paper " +
                       hexColour(got.paper) + (got.ink ? " with" : " without") + " ink, not " +
                       hexColour(want.paper) + (want.ink ? " with" : " without") + " ink\n";
      }
    }
  }
  return differences;
}

// What differs between the terminal's picture of a graphics screen and the
// script host's: the picture is where the host puts it for cells of this
// size, at 4:3, each of the screen's pixels looked for in the middle of where
// it shows, in its own colour.
std::string pictureDifference(const host::Image& window, const kt::Shot& shot, host::FrameOrigin origin,
                              int cellWidth, int cellHeight) {
  constexpr int kTolerance = 8;  // sixel's colours are whole percentages
  const host::PictureGeometry g = host::pictureGeometry(cellWidth, cellHeight, 25);
  const host::Image area = host::cropImage(
      window, {origin.column * cellWidth, origin.row * cellHeight, g.areaWidth_px(), g.areaHeight_px()});
  const int wrong = kt::screenDifferences(shot.picture, area, g, kTolerance);
  if (wrong == 0) return "";
  return std::to_string(wrong) + " of the screen's pixels differ";
}

using Difference = std::string (*)(const host::Image&, const kt::Shot&, host::FrameOrigin, int, int);

// Waits until the window shows the shot; the last difference when it does not.
std::string waitForScreen(const kt::XDisplay& display, unsigned long window, const kt::Shot& shot,
                          Difference difference, const std::string& saveAs) {
  const host::FrameOrigin origin = host::layoutFor(kColumns, kRows).origin;
  const auto end = std::chrono::steady_clock::now() + kScreenLimit;
  std::string last = "no picture of the window";
  host::Image seen;
  while (std::chrono::steady_clock::now() < end) {
    seen = display.capture(window);
    if (seen.width >= kColumns && seen.height >= kRows) {
      last = difference(seen, shot, origin, seen.width / kColumns, seen.height / kRows);
      if (last.empty()) return "";
    }
    std::this_thread::sleep_for(100ms);
  }
  if (seen.width > 0) host::writePng(saveAs, seen);
  return last + "(the window's picture is in " + saveAs + ")";
}

// A terminal on the display running a shell script, killed at the end if it
// did not close with it.
class TerminalWindow {
 public:
  TerminalWindow(const kt::XDisplay& display, const Terminal& terminal, const kt::fs::path& script,
                 const kt::fs::path& folder)
      : output_(folder / "terminal.out") {
    const std::string title = std::string("kwizzo-test-") + terminal.name;
    std::vector<std::string> arguments = terminal.command(title);
    arguments.insert(arguments.end(), {"sh", script.string()});
    std::vector<std::string> environment = display.environment();
    environment.insert(environment.end(), terminal.environment.begin(), terminal.environment.end());
    environment.push_back("HOME=" + (folder / "home").string());
    kt::fs::create_directories(folder / "home");
    spawned_.emplace(arguments, environment, output_);
    window_ = display.findWindow(title, 20s);
  }
  unsigned long window() const { return window_; }
  // The terminal ended without a window: it cannot start here.
  bool failedToStart() { return window_ == 0 && spawned_->wait(0ms).has_value(); }
  bool closes() { return spawned_->wait(10s).has_value(); }
  std::string output() const { return kt::fs::exists(output_) ? kt::readFile(output_) : ""; }

 private:
  kt::fs::path output_;
  std::optional<kt::Spawned> spawned_;
  unsigned long window_ = 0;
};

#define SKIP_WHERE_IT_CANNOT_RUN(terminal)                                                       \
  if (kt::shellOutput(std::string("command -v ") + (terminal).name).empty()) {                 \
    GTEST_SKIP() << (terminal).name << " is not installed";                                    \
  }

class RealTerminal : public testing::TestWithParam<Terminal> {};

// The first run's 40-column settings menu and, after its answers, the colour
// title, in a real terminal: what the terminal shows against the script
// host's pictures of the same screens. The answers are typed into the
// terminal, in kitty through its keyboard protocol's presses and releases.
TEST_P(RealTerminal, ShowsTheMenuAndTheTitleAsTheScriptHostDoes) {
  const Terminal& terminal = GetParam();
#ifndef KWIZZO_WITH_TERMINAL
  GTEST_SKIP() << "the terminal host is not built";
#endif
  SKIP_WHERE_IT_CANNOT_RUN(terminal);
  std::string keysFile;
  for (const std::string& k : kFirstRunKeys) keysFile += k + "\n";
  kt::Disks scripted;
  makeFirstRunDisks(scripted);
  const kt::fs::path shotsDir = scripted.dir.folder("shots");
  kt::RunConfig colourOnly = kt::RunConfig::forDisks(scripted, true);
  colourOnly.monoAdapter = false;
  const kt::Trace trace = kt::run(colourOnly, keysFile, shotsDir);
  const std::vector<kt::Shot> shots = kt::shotsOf(trace, shotsDir);
  ASSERT_EQ(shots.size(), kFirstRunKeys.size() + 1) << "a screen before each key, and the title";
  ASSERT_EQ((*shots.front().screen)["mode"].number(), 1) << "the menu is in 40-column text";

  const kt::XDisplay display(1280, 1024);
  ASSERT_TRUE(display.ready()) << display.error();
  kt::Disks disks;
  makeFirstRunDisks(disks);
  const kt::fs::path script = disks.dir.path() / "game.sh";
  const kt::fs::path log = disks.dir.path() / "kwizzo.log";
  // In 24-bit colour, as the screen's colours are; the game ends with the terminal.
  kt::writeFile(script, "COLORTERM=truecolor exec " + std::string(KWIZZO_PROGRAM) + " --host terminal --log " +
                            log.string() + " --adapters colour --drive A=" + disks.game.string() +
                            " --drive B=" + disks.questions.string() + "\n");
  TerminalWindow run(display, terminal, script, disks.dir.path());
  if (run.failedToStart()) GTEST_SKIP() << terminal.name << " cannot start here: " << run.output();
  ASSERT_NE(run.window(), 0u) << terminal.name << " opened no window: " << run.output();
  const std::string saved = (disks.dir.path() / terminal.name).string();

  EXPECT_EQ(waitForScreen(display, run.window(), shots.front(), &textDifference, saved + "-menu.png"), "")
      << terminal.name << ", the 40-column menu; the game's log: " << kt::readFile(log);
  for (const std::string& key : kFirstRunKeys) display.type(run.window(), key);
  EXPECT_EQ(waitForScreen(display, run.window(), shots.back(), &pictureDifference, saved + "-title.png"), "")
      << terminal.name << ", the colour title; the game's log: " << kt::readFile(log);
  // Ctrl-C is Ctrl-Break: DOS ends the program at its next call. Pressed
  // again, as a player would, if the game has not ended 10 s after a press:
  // it must end within a few presses.
  bool closed = false;
  for (int press = 0; press < 3 && !closed; ++press) {
    display.type(run.window(), "ctrl+c");
    closed = run.closes();
  }
  EXPECT_TRUE(closed) << "the terminal closes when the game ends; the game's log: " << kt::readFile(log);
  EXPECT_EQ(kt::readFile(log).find("keys are reported going down and up") != std::string::npos, terminal.reportsKeys)
      << kt::readFile(log);
}

#ifdef KWIZZO_TERMINAL_KEY_WORDS
// The keys the README's list names, typed into each terminal (by xdotool, on
// the server's US keyboard), and the keys the game's keyboard gets from what
// the terminal sends, as a keys file names them: every PC key in a terminal
// that reports keys going down and up, the README's substitutes in the others.
TEST_P(RealTerminal, TypesTheKeysTheReadmeSays) {
  const Terminal& terminal = GetParam();
  SKIP_WHERE_IT_CANNOT_RUN(terminal);
  struct Row {
    const char* typed;  // xdotool's names
    std::vector<std::string> characters;  // in a terminal that sends characters
    std::vector<std::string> keys;        // in one that reports every key
  };
  const Row rows[] = {
      {"ctrl+1", {"1"}, {}},
      {"ctrl+2", {"Ctrl-2"}, {"Ctrl-2"}},
      {"ctrl+3", {"Esc"}, {}},
      {"ctrl+4", {"Ctrl-\\"}, {}},
      {"ctrl+5", {"Ctrl-]"}, {}},
      {"ctrl+6", {"Ctrl-6"}, {"Ctrl-6"}},
      {"ctrl+7", {"Ctrl--"}, {}},
      {"ctrl+8", {"Backspace"}, {}},
      {"ctrl+9", {"9"}, {}},
      {"ctrl+0", {"0"}, {}},
      {"ctrl+minus", {"-"}, {"Ctrl--"}},
      {"ctrl+Return", {"Enter"}, {"Ctrl-Enter"}},
      {"ctrl+BackSpace", {"Backspace"}, {"Ctrl-Backspace"}},
      {"alt+Escape", {}, {}},
      {"alt+Return", {}, {}},
      {"alt+Tab", {}, {}},
      {"alt+BackSpace", {}, {}},
      {"alt+a", {"Alt-a"}, {"Alt-a"}},
      {"ctrl+Print", {}, {"Ctrl-PrtSc"}},
      {"ctrl+Pause", {}, {"Break"}},
      {"shift+Tab", {"Shift-Tab"}, {"Shift-Tab"}},
      {"KP_Subtract", {"-"}, {"0x4A2D"}},
      {"ctrl+End", {"Ctrl-End"}, {"Ctrl-End"}},
      {"F10", {"F10"}, {"F10"}},
      {"Escape", {"Esc"}, {"Esc"}},
  };
  const kt::XDisplay display(1280, 1024);
  ASSERT_TRUE(display.ready()) << display.error();
  const kt::TempDir folder;
  const kt::fs::path words = folder.path() / "words";
  kt::writeFile(words, "");
  const kt::fs::path script = folder.path() / "keys.sh";
  const kt::fs::path log = folder.path() / "keys.log";
  kt::writeFile(script, std::string("exec ") + KWIZZO_TERMINAL_KEY_WORDS + " " + words.string() + " " + log.string() +
                            "\n");
  TerminalWindow run(display, terminal, script, folder.path());
  if (run.failedToStart()) GTEST_SKIP() << terminal.name << " cannot start here: " << run.output();
  ASSERT_NE(run.window(), 0u) << terminal.name << " opened no window: " << run.output();
  // The host is ready once a q typed comes back (and in kitty once it reports keys).
  const auto wordsSoFar = [&] {
    std::vector<std::uint16_t> got;
    const std::string text = kt::readFile(words);
    for (std::size_t at = text.find("key "); at != std::string::npos; at = text.find("key ", at + 1)) {
      got.push_back(static_cast<std::uint16_t>(std::stoul(text.substr(at + 4, 4), nullptr, 16)));
    }
    return got;
  };
  // Waits until `word` comes after the first `from` words.
  const auto waitForWord = [&](std::uint16_t word, std::size_t from, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      const std::vector<std::uint16_t> got = wordsSoFar();
      if (got.size() > from && std::find(got.begin() + static_cast<long>(from), got.end(), word) != got.end()) {
        return true;
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  };
  constexpr std::uint16_t kQ = 0x1071, kZ = 0x2C7A;
  // What is typed before the host takes the terminal is thrown away: q until one comes back.
  bool ready = false;
  for (int tries = 0; tries < 20 && !ready; ++tries) {
    display.type(run.window(), "q");
    ready = waitForWord(kQ, 0, 500ms);
  }
  ASSERT_TRUE(ready) << terminal.name << ": " << run.output();
  if (terminal.reportsKeys) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end &&
           (!kt::fs::exists(log) || kt::readFile(log).find("reported going down and up") == std::string::npos)) {
      std::this_thread::sleep_for(20ms);
    }
  }
  // Each key then q, and z at the end. A terminal that sends Esc as the
  // character ESC gives the game the 30 ms it waits after it to tell a lone
  // Esc from the start of a key's sequence: the keys come 60 ms apart.
  const std::size_t before = wordsSoFar().size();
  std::string typed;
  for (const Row& row : rows) typed += std::string(row.typed) + " q ";
  display.type(run.window(), typed + "z", 60);
  ASSERT_TRUE(waitForWord(kZ, before, 10s)) << terminal.name;

  std::vector<std::vector<std::uint16_t>> got(1);
  const std::vector<std::uint16_t> all = wordsSoFar();
  for (std::size_t i = before; i < all.size() && all[i] != kZ; ++i) {
    if (all[i] == kQ) {
      got.emplace_back();
    } else {
      got.back().push_back(all[i]);
    }
  }
  ASSERT_EQ(got.size(), std::size(rows) + 1) << "each row's q";
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    pc::XtKeyboard keyboard;
    std::vector<std::uint16_t> expected;
    for (const std::string& key : terminal.reportsKeys ? rows[i].keys : rows[i].characters) {
      const host::KeyFromName named = host::parseKeyName(key, keyboard);
      ASSERT_TRUE(named.word) << key << ": " << named.error;
      expected.push_back(*named.word);
    }
    EXPECT_EQ(got[i], expected) << terminal.name << ", " << rows[i].typed;
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminal,
                         testing::Values(Terminal{"xterm", &xterm, {}}, Terminal{"mlterm", &mlterm, {}},
                                         Terminal{"kitty", &kitty, {"LIBGL_ALWAYS_SOFTWARE=1"}, true}),
                         [](const testing::TestParamInfo<Terminal>& param) { return std::string(param.param.name); });

}  // namespace
