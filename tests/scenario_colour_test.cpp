// A whole game on the colour display through the script host, with every
// after-quiz branch and a reconfiguration to the monochrome display and back.
#include <gtest/gtest.h>

#include "scenario_support.h"

namespace {

using kt::screenText;

// The index of the first screen from `from` on that shows `text` at (row, column).
std::optional<std::size_t> findScreen(const std::vector<const kt::Value*>& screens, int row, int column,
                                      const std::string& text, std::size_t from = 0) {
  // The scan starts at `from` itself, so a search begun at a screen already found can return that
  // same screen; a start past the end gives nullopt.
  for (std::size_t i = from; i < screens.size(); ++i) {
    // The byte length of the text serves as the number of cells to read, so the text looked for
    // must be plain ASCII: "►" is one cell on the screen but three bytes in the string.
    if (screenText(*screens[i], row, column, static_cast<int>(text.size())) == text) {
      return i;
    }
  }
  return std::nullopt;
}

std::string colourQuiz(int tickCount, std::size_t firstRecord = 0) {
  // firstRecord sets which questions the keys answer: 0 for a category just chosen, 20 when the
  // same category goes on after its first 20.
  return kt::quizAtStep(1, firstRecord, tickCount, kt::kColourReading);
}

TEST(ColourGame, FromTheFirstRunToTheCongratulations) {
  kt::Disks disks;
  kt::makeDisks(disks, std::nullopt);
  for (const auto& entry : kt::fs::directory_iterator(kt::fs::path(KWIZZO_BUNDLED_DISKS) / "game-disk")) {
    kt::fs::copy_file(entry.path(), disks.game / entry.path().filename(), kt::fs::copy_options::overwrite_existing);
  }
  kt::RunConfig config = kt::RunConfig::forDisks(disks, true);
  // Of the last two answers the first chooses the display: y here and on the later return to
  // colour, n for the switch to monochrome.
  std::string keys = "n\na\nb\nc\nd\na\nb\ny\ny\n";       // first run: colour
  keys += "Space\nSpace\ny\nSpace\n";                    // notice, instructions, back to the title
  // The tick count goes with the level key typed before it: 4000 after n, 2000 after e, 3000 after
  // i. Whoever changes a level here must change its count too.
  keys += "Space\n1\nn\nSpace\n" + colourQuiz(4000) + "Space\n";
  keys += "Space\ne\nSpace\n" + colourQuiz(2000, 20) + "Space\n";  // Space: the same category goes on
  keys += "Esc\n2\ni\nSpace\n" + colourQuiz(3000) + "Space\n";     // Esc: another category
  keys += "r\nn\na\nb\nc\nd\na\nb\nn\ny\n";                         // R: to the monochrome display
  keys += "3\nn\nSpace\n" + kt::quizAtStep(1) + "Space\n";
  keys += "r\nn\na\nb\nc\nd\na\nb\ny\ny\n";                         // R: back to colour
  keys += "4\nn\nSpace\n" + colourQuiz(4000) + "Space\n";
  keys += "End\nSpace\n";
  const kt::Trace trace = kt::run(config, keys);
  ASSERT_EQ(trace.exitStatus(), 0) << (trace.ended() ? "the keys ran out" : "");
  const auto screens = trace.all("screen");

  const auto title = findScreen(screens, 17, 2, "Spacebar to begin, R to Reconfigure");
  ASSERT_TRUE(title);
  EXPECT_EQ((*screens[*title])["mode"].str(), "gfx");
  EXPECT_EQ(screenText(*screens[*title], 21, 7, 8), "Timer:00");
  EXPECT_NE(screenText(*screens[*title], 5, 5, 16).find("░"), std::string::npos) << "the stroke-font title words";

  const auto notice = findScreen(screens, 2, 2, "      Public Supported Software     ");
  ASSERT_TRUE(notice);
  const auto instructions = findScreen(screens, 9, 3, "Do you want instructions? (Y or N) ");
  ASSERT_TRUE(instructions);
  EXPECT_EQ(screenText(*screens[*instructions], 21, 7, 8), std::string(8, ' ')) << "the notice cleared the screen";
  ASSERT_TRUE(findScreen(screens, 2, 2, "  You will be asked to select one of"));

  const auto list = findScreen(screens, 5, 4, "Select a Category (1 through 4)");
  ASSERT_TRUE(list);
  EXPECT_EQ(screenText(*screens[*list], 9, 9, 12), "1) Fixture A");
  const auto level = findScreen(screens, 8, 2, "      Select the level of play:     ");
  ASSERT_TRUE(level);
  EXPECT_EQ(screenText(*screens[*level], 11, 2, 20), "            (N)ovice");
  const auto ready = findScreen(screens, 8, 8, "Hit any key to begin play.");
  ASSERT_TRUE(ready);
  // A screen is recorded at each wait for a key, and nothing waits between the ready prompt and
  // the first question, so the question is the very next entry.
  const kt::Value& firstQuestion = *screens[*ready + 1];
  EXPECT_EQ(screenText(firstQuestion, 3, 2, 12), "Question 1-0");
  EXPECT_EQ(screenText(firstQuestion, 4, 2, 13), "second line 0");
  EXPECT_EQ(screenText(firstQuestion, 8, 4, 17), "--► A) Answer A o");
  EXPECT_EQ(screenText(firstQuestion, 17, 7, 17), " D) Answer D of 0");
  // The timer's digits: "Timer:" starts at column 7 and is six cells long, so they stand at column
  // 13.
  EXPECT_EQ(screenText(firstQuestion, 21, 13, 2), "99");
  // Each character of an fg row is one cell's colour. The answers stand three rows apart, A on 8
  // and D on 17, so B is on row 11, and its marker starts at column 4.
  EXPECT_EQ((*screens[*ready + 2])["fg"][11].str().substr(4, 1), "2") << "the B marker in colour 2";

  const auto score = findScreen(screens, 9, 2, "        Your Score was: 78");
  ASSERT_TRUE(score);
  EXPECT_EQ(screenText(*screens[*score], 11, 2, 36), "    That ranks you as Very Good.    ");
  // The high score's digits: "High: " starts at column 25, and 25 + 6 = 31. The first quiz has
  // already raised it to 78.
  EXPECT_EQ(screenText(*screens[*score], 21, 31, 2), "78");
  const auto menu = findScreen(screens, 6, 2, "Spacebar to continue this category, ");
  ASSERT_TRUE(menu);
  EXPECT_EQ(screenText(*screens[*menu], 9, 2, 36), "       or End to Quit Game.         ");
  ASSERT_TRUE(findScreen(screens, 3, 2, "Question 1-20", *menu)) << "Space went on with the next 20 questions";
  ASSERT_TRUE(findScreen(screens, 9, 2, "        Your Score was: 99"));
  ASSERT_TRUE(findScreen(screens, 3, 2, "Question 2-0")) << "Esc chose category 2";

  // R on the colour display: the menu in 40-column colour text, then monochrome.
  std::optional<std::size_t> colourMenu;
  for (std::size_t i = 0; i < screens.size() && !colourMenu; ++i) {
    const kt::Value& mode = (*screens[i])["mode"];
    // mode is the string "gfx" on a graphics screen and a number in colour text, so its type is
    // tested before the number is read.
    if (std::holds_alternative<double>(mode.data) && mode.number() == 1) {
      colourMenu = i;
    }
  }
  ASSERT_TRUE(colourMenu);
  EXPECT_EQ(screenText(*screens[*colourMenu], 2, 1, 37), "The Kwizzo Zyntrix Configuration Menu");
  // The monochrome display has this heading at row 8, column 25, where colour has it at row 5,
  // column 4, so the position alone tells the two apart.
  const auto monoList = findScreen(screens, 8, 25, "Select a Category (1 through 4)");
  ASSERT_TRUE(monoList);
  EXPECT_EQ((*screens[*monoList])["adapter"].str(), "mono");
  ASSERT_TRUE(findScreen(screens, 6, 23, "Question 3-0", *monoList));
  // Starting at the monochrome list keeps the colour lists from before the switch out of the
  // search.
  const auto backToColour = findScreen(screens, 5, 4, "Select a Category (1 through 4)", *monoList);
  ASSERT_TRUE(backToColour) << "R again: back to the colour display";
  EXPECT_EQ(screenText(*screens[*backToColour], 21, 25, 8), "High: 00") << "the backdrop shows 00 until a spin";
  ASSERT_TRUE(findScreen(screens, 3, 2, "Question 4-0", *backToColour));

  const auto congratulations = findScreen(screens, 3, 2, "          CONGRATULATIONS!          ");
  ASSERT_TRUE(congratulations);
  EXPECT_EQ(screenText(*screens[*congratulations], 5, 2, 36), "      You set a new high score!     ");
  EXPECT_EQ(screenText(*screens[*congratulations], 11, 2, 36), "    Hit any key now to leave game   ");
  const kt::Value& end = trace.lastScreen();
  EXPECT_EQ(end["adapter"].str(), "colour");
  EXPECT_EQ(end["mode"].number(), 1) << "the program ends on 40-column colour text";

  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), "99");
  // The four answer keys as three-digit character codes (a = 097 to d = 100), then four one-digit
  // flags, here 1110, then the two drives from the answers a and b.
  EXPECT_EQ(kt::readFile(disks.game / "qg.dat"), "0970980991001110A:B:");
  std::vector<std::string> fonts;
  for (const kt::Value* open : trace.all("open")) {
    if ((*open)["mode"].str() == "rb") fonts.push_back((*open)["name"].str());
  }
  EXPECT_EQ(fonts.front(), "A:qg.fnt") << "the title loads the font from the game drive";
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), "qg.fnt"), 1) << "after the menu: the bare name";
}

TEST(ColourGame, ColourOnlyRunsTheTitleInGraphicsAndLeavesOnColourText) {
  kt::Disks disks;
  kt::SettingsText settings;
  settings.mono = 0;
  settings.colour = 1;
  settings.colourMode = 1;
  kt::makeDisks(disks, settings);
  kt::RunConfig config = kt::RunConfig::forDisks(disks, true);
  config.monoAdapter = false;
  const kt::Trace trace = kt::run(config, "x\nBreak\n");
  const auto screens = trace.all("screen");
  EXPECT_EQ((*screens.front())["mode"].str(), "gfx");
  EXPECT_EQ(trace.exitStatus(), 1);
  EXPECT_EQ(trace.lastScreen()["mode"].number(), 2) << "Ctrl-Break leaves the graphics screen for text";
  // An open that fails is counted too, so the missing font makes the third.
  EXPECT_EQ(trace.count("open"), 3u) << "qg.dat, hiscore.dat and the font, which is missing here";
}

TEST(ColourGame, ColourSettingsOnAPcWithoutTheColourAdapterDrawOnNothingAndGoOn) {
  // The settings are trusted without probing: the game draws its colour
  // screens on memory that is not there, and every screen still ends.
  kt::Disks disks;
  kt::SettingsText settings;
  settings.colour = 1;
  settings.colourMode = 1;
  kt::makeDisks(disks, settings);
  // forDisks without its second argument gives a PC that has no colour adapter, while the settings
  // above still say colour.
  const kt::Trace trace = kt::run(kt::RunConfig::forDisks(disks), std::string(kt::kToFirstQuestion) + "Break\n");
  EXPECT_EQ(trace.exitStatus(), 1) << "Ctrl-Break after the title, category and level";
  EXPECT_GE(trace.count("screen"), 6u) << "the program waited at every key";
  EXPECT_EQ((*trace.all("screen").front())["adapter"].str(), "colour");
}

}  // namespace
