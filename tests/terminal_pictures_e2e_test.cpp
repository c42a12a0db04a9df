// The terminal host's colour pictures end to end, in a pseudo-terminal that
// answers as a terminal would: the sixel, kitty and iTerm2 pictures of the
// colour title against the script host's picture of it, the pieces a countdown
// sends, the picture taken away for text, and what `auto` makes of the
// terminal's answers.
#include <gtest/gtest.h>

#include "host/shots/png_writer.h"
#include "host/terminal/terminal_layout.h"
#include "terminal_picture_support.h"
#include "terminal_pty.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;

constexpr char kF11[] = "\x1b[23~";
constexpr char kAttributesQuery[] = "\x1b[c";
constexpr char kCursorQuery[] = "\x1b[6n";
constexpr char kNoSixel[] = "\x1b[?62;1;22c";
constexpr char kSixel[] = "\x1b[?63;1;4;22c";
constexpr char kSingleWidth[] = "\x1b[1;60R";  // the cursor went to column 60: no double-width line
constexpr char kDoubleWidth[] = "\x1b[1;40R";

// Colour disks with keys a b c d, sound off, and the bundled stroke font.
struct ColourDisks {
  kt::Disks disks;
  ColourDisks() {
    kt::SettingsText settings;
    settings.mono = 0;
    settings.colour = 1;
    settings.colourMode = 1;
    kt::makeDisks(disks, settings);
    kt::fs::copy_file(kt::fs::path(KWIZZO_BUNDLED_DISKS) / "game-disk" / "qg.fnt", disks.game / "qg.fnt");
  }
  std::vector<std::string> arguments(std::vector<std::string> more) const {
    std::vector<std::string> out = {"--host", "terminal", "--adapters", "colour", "--log", "/dev/null",
                                    "--drive", "A=" + disks.game.string(), "--drive", "B=" + disks.questions.string()};
    out.insert(out.end(), more.begin(), more.end());
    return out;
  }
};

// The script host's picture of the colour title, waiting for its key.
host::Image scriptHostTitle() {
  const ColourDisks disks;
  const kt::TempDir shots;
  kt::writeFile(shots.path() / "keys", "");
  const std::string command = std::string(KWIZZO_PROGRAM) + " --keys " + (shots.path() / "keys").string() +
                              " --adapters colour --drive A=" + disks.disks.game.string() +
                              " --drive B=" + disks.disks.questions.string() + " --shots " + shots.path().string() +
                              " > /dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<kt::fs::path> pictures;
  for (const auto& entry : kt::fs::directory_iterator(shots.path())) {
    if (entry.path().extension() == ".png") pictures.push_back(entry.path());
  }
  if (pictures.empty()) return {};
  std::sort(pictures.begin(), pictures.end());
  const std::string png = kt::readFile(pictures.back());
  return kt::decodePng(std::vector<std::uint8_t>(png.begin(), png.end()));
}

struct Protocol {
  const char* name;
  int tolerance;
};

class TerminalPictures : public testing::TestWithParam<Protocol> {};

TEST_P(TerminalPictures, TheTitleIsTheScriptHostsPictureAndACountdownSendsOnlyItsDigits) {
  const Protocol protocol = GetParam();
  if (std::string(protocol.name) == "sixel" && !kt::haveSixel2png()) GTEST_SKIP() << "sixel2png is not installed";
  const host::Image title = scriptHostTitle();
  ASSERT_EQ(title.width, 320);
  const ColourDisks disks;
  kt::PtyOptions options;
  options.arguments = disks.arguments({"--pictures", protocol.name});
  options.rows = 26;
  options.width_px = 800;  // cells of 10x20 pixels
  options.height_px = 520;
  options.answers = {{kAttributesQuery, kNoSixel}, {kCursorQuery, kSingleWidth}};
  kt::PtySession session(KWIZZO_PROGRAM, options);
  ASSERT_TRUE(session.waitForQuiet()) << "the title comes to rest";
  const std::size_t atRest = session.bytes();
  ASSERT_TRUE(session.waitForQuiet(1s)) << "and nothing is sent while it waits";
  EXPECT_EQ(session.bytes(), atRest) << "no picture per blink";

  // F11 sends the whole picture again: the script host's, at 4:3.
  session.type(kF11);
  session.waitForQuiet(800ms);
  std::vector<kt::PlacedPicture> redrawn = kt::picturesIn(session.output(), atRest);
  std::erase_if(redrawn, [](const kt::PlacedPicture& p) { return p.protocol == "kitty-delete"; });
  ASSERT_EQ(redrawn.size(), 1u);
  const kt::PlacedPicture& whole = redrawn[0];
  EXPECT_EQ(whole.protocol.substr(0, 5), std::string(protocol.name).substr(0, 5));
  EXPECT_EQ(whole.problems, std::vector<std::string>{});
  EXPECT_EQ(std::tuple(whole.row, whole.column), std::tuple(0, 0));
  ASSERT_EQ(std::tuple(whole.image.width, whole.image.height), std::tuple(800, 500)) << "80x25 cells of 10x20";
  const host::PictureGeometry g = host::pictureGeometry(10, 20, 25);
  EXPECT_EQ(std::tuple(g.width_px, g.height_px), std::tuple(666, 500));
  EXPECT_EQ(kt::screenDifferences(title, whole.image, g, protocol.tolerance), 0);

  // Into a question: each countdown step sends a small piece over its digits.
  for (const char* key : {" ", " ", "n", "1", "e"}) {
    session.type(key);
    std::this_thread::sleep_for(400ms);
  }
  session.type(" ");
  std::this_thread::sleep_for(2s);  // the reading pause and a few steps
  const std::size_t countdown = session.bytes();
  std::this_thread::sleep_for(1s);
  std::vector<kt::PlacedPicture> steps = kt::picturesIn(session.output(), countdown);
  std::erase_if(steps, [](const kt::PlacedPicture& p) { return p.protocol == "kitty-delete"; });
  EXPECT_GE(steps.size(), 10u) << "a second of 60 ms steps";
  for (const kt::PlacedPicture& step : steps) {
    EXPECT_EQ(step.problems, std::vector<std::string>{});
    EXPECT_LT(step.image.width * step.image.height * 50, 800 * 500) << "a piece, not the whole picture";
    EXPECT_EQ(step.row, 21) << "the timer's row (graphics row 22 from 1, pixels 168 to 175)";
  }
  // Answer it (question 0's answer is A), and the pieces put together show what a fresh picture shows.
  session.type("a");
  ASSERT_TRUE(session.waitForQuiet(1500ms));
  const std::size_t answered = session.bytes();
  session.type(kF11);
  session.waitForQuiet(800ms);
  const std::string output = session.output();
  const host::Image pieced = kt::compose(kt::picturesIn(output.substr(0, answered), atRest), 80, 26, 10, 20);
  const host::Image fresh = kt::compose(kt::picturesIn(output, answered), 80, 26, 10, 20);
  EXPECT_TRUE(pieced == fresh) << "the pieces landed where they belong";
}

INSTANTIATE_TEST_SUITE_P(, TerminalPictures,
                         testing::Values(Protocol{"sixel", 2}, Protocol{"kitty", 0}, Protocol{"iterm", 0}),
                         [](const testing::TestParamInfo<Protocol>& param) { return std::string(param.param.name); });

TEST(TerminalPicturesAuto, TheEnvironmentAndTheTerminalsAnswersChooseThePictures) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::vector<std::pair<std::string, std::string>> answers;
    bool asked;
    std::string picture;  // what begins the pictures; empty: block symbols
    bool doubleWidth;
  };
  const Case cases[] = {
      {"a terminal with sixel and double-width lines", {}, {{kAttributesQuery, kSixel}, {kCursorQuery, kDoubleWidth}},
       true, "\x1bP", true},
      {"a terminal with neither", {}, {{kAttributesQuery, kNoSixel}, {kCursorQuery, kSingleWidth}}, true, "", false},
      {"a terminal that does not answer", {}, {}, true, "", false},
      {"kitty, known by its window", {{"KITTY_WINDOW_ID", "1"}}, {{kAttributesQuery, kNoSixel}}, true, "\x1b_G",
       false},
      {"under tmux nothing is asked", {{"TMUX", "/tmp/tmux-0/default,1,0"}},
       {{kAttributesQuery, kSixel}, {kCursorQuery, kDoubleWidth}}, false, "", false},
  };
  for (const Case& c : cases) {
    const ColourDisks disks;
    kt::PtyOptions options;
    options.arguments = disks.arguments({});
    options.rows = 26;
    options.environment.insert(options.environment.end(), c.environment.begin(), c.environment.end());
    options.answers = c.answers;
    kt::PtySession session(KWIZZO_PROGRAM, options);
    // The title's first picture or block symbol; the terminal was asked its
    // questions (or not) before it. Every wait is for what must come, with a
    // limit only for a game that hangs, so that a loaded machine is no failure.
    const std::string titleMark = c.picture.empty() ? "▀" : c.picture;
    ASSERT_NE(session.waitFor(titleMark).time_since_epoch().count(), 0) << c.what;
    const std::string title = session.output();
    EXPECT_EQ(title.find(kAttributesQuery) != std::string::npos, c.asked) << c.what;
    if (c.picture.empty()) {
      EXPECT_EQ(title.find("\x1bP"), std::string::npos) << c.what;
      EXPECT_EQ(title.find("\x1b_G"), std::string::npos) << c.what;
      EXPECT_NE(title.find("▀"), std::string::npos) << c.what << ": block symbols";
    } else {
      EXPECT_NE(title.find(c.picture), std::string::npos) << c.what;
    }
    // R: the settings menu, in 40-column text. The title throws away a key
    // typed before it has finished drawing, as the original did, and how long
    // it draws depends on the machine's load: R again until the menu comes (an
    // R that comes after it goes to the menu's first question, which refuses it).
    const std::size_t before = session.bytes();
    const std::string heading = c.doubleWidth ? "Configuration Menu" : "C o n f i g u r a t i o n";
    bool menuShown = false;
    for (int attempt = 0; attempt < 60 && !menuShown; ++attempt) {
      session.type("r");
      menuShown = session.waitFor(heading, before, std::chrono::seconds(1)).time_since_epoch().count() != 0;
    }
    ASSERT_TRUE(menuShown) << c.what;
    const std::string menu = session.output();
    const std::size_t shown = menu.find(heading, before);
    EXPECT_EQ(menu.find("\x1b#6", before) < shown, c.doubleWidth) << c.what;
    if (!c.picture.empty()) {
      // Nothing of the picture is left: the screen is cleared (and kitty's images deleted) after the last one.
      const std::size_t last = menu.rfind(c.picture, shown);
      ASSERT_NE(last, std::string::npos) << c.what;
      const std::size_t clear = menu.find("\x1b[2J", last);
      EXPECT_LT(clear, shown) << c.what;
      if (c.picture == "\x1b_G") {
        EXPECT_NE(menu.find("a=d,d=A", last), std::string::npos) << c.what;
      }
    }
    if (c.doubleWidth) {
      // The menu's answers (no sound, keys a b c d, drives A and B, and yes), then the title
      // again: its lines single width before its picture.
      const std::size_t answering = session.bytes();
      for (const char* key : {"n", "a", "b", "c", "d", "a", "b", "y"}) session.type(key);
      ASSERT_NE(session.waitFor(c.picture, answering).time_since_epoch().count(), 0) << c.what;
      const std::string again = session.output();
      const std::size_t picture = again.find(c.picture, answering);
      const std::size_t single = again.find("\x1b#5", answering);
      EXPECT_LT(single, picture) << c.what;
    }
  }
}

}  // namespace
