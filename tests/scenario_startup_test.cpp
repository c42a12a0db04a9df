// Start-up, the first run's configuration, the title and the instructions,
// through the script host.
#include <gtest/gtest.h>

#include "scenario_support.h"

namespace {

using kt::Disks;
using kt::RunConfig;
using kt::screenAttribute;
using kt::screenText;
using kt::Trace;

// The opens of the trace as "name mode ok|failed".
std::vector<std::string> opens(const Trace& trace) {
  std::vector<std::string> out;
  for (const kt::Value* e : trace.all("open")) {
    out.push_back((*e)["name"].str() + " " + (*e)["mode"].str() + ((*e)["ok"].boolean() ? " ok" : " failed"));
  }
  return out;
}

// A sweep is the sound of a refused key and appears in the trace only with sound on.
std::size_t sweeps(const Trace& trace) { return trace.count("sweep"); }

TEST(FirstRun, BothAdaptersAndNoColourGivesTheMonochromeDisplay) {
  Disks disks;
  // std::nullopt leaves qg.dat off the game disk, and the failed read of it is what brings up the
  // configuration menu.
  kt::makeDisks(disks, std::nullopt);
  // The keys answer sound, four answer keys, game drive, question drive, colour and confirmation.
  // The colour question is asked only because both adapters are present.
  const Trace trace = kt::run(RunConfig::forDisks(disks, true), "n\na\nb\nc\nd\na\nb\nn\ny\n");
  EXPECT_EQ(opens(trace).front(), "qg.dat r failed");
  const auto screens = trace.all("screen");
  ASSERT_GE(screens.size(), 2u);
  const kt::Value& menu = *screens.front();
  EXPECT_EQ(menu["adapter"].str(), "mono");
  EXPECT_EQ(screenText(menu, 2, 1, 37), "The Kwizzo Zyntrix Configuration Menu");
  EXPECT_EQ(screenText(menu, 4, 1, 28), "Do you want sound? (Y or N) ");
  // Codes 097 to 100 are a to d. The flags 1100 stand for monochrome adapter present, colour
  // adapter present, colour not chosen and sound off; the drives follow.
  EXPECT_EQ(kt::readFile(disks.game / "qg.dat"), "0970980991001100A:B:");
  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), "00") << "the first run leaves the high score alone";
  const kt::Value& title = trace.lastScreen();
  EXPECT_EQ(title["adapter"].str(), "mono");
  EXPECT_EQ(screenText(title, 18, 12, 51), "Hit Spacebar to begin, or R to Reconfigure options.");
}

TEST(FirstRun, ColourOnlyRunsTheMenuInFortyColumnColourText) {
  Disks disks;
  kt::makeDisks(disks, std::nullopt);
  RunConfig config = RunConfig::forDisks(disks, true);
  config.monoAdapter = false;
  // Eight keys are enough here: with a single adapter the menu goes from the question drive
  // straight to the confirmation.
  const Trace trace = kt::run(config, "y\n1\nF1\n1\nEsc\nb\nc\ny\n");
  const kt::Value& menu = *trace.all("screen")[7];  // waiting for the confirmation
  EXPECT_EQ(menu["adapter"].str(), "colour");
  EXPECT_EQ(menu["mode"].number(), 1);
  EXPECT_EQ(menu["text"][0].str().size(), 40u);
  EXPECT_EQ(screenText(menu, 2, 1, 37), "The Kwizzo Zyntrix Configuration Menu");
  // The high digit of each attribute is the background, blue throughout, and the low digit the
  // foreground: 1 blue, 0 black, 2 green and 4 red.
  EXPECT_EQ(screenAttribute(menu, 0, 0), 0x11) << "the blue backdrop";
  EXPECT_EQ(screenAttribute(menu, 2, 1), 0x10) << "black on blue";
  EXPECT_EQ(screenText(menu, 4, 29, 1), "y");
  EXPECT_EQ(screenAttribute(menu, 4, 29), 0x12) << "the echo is green on blue";
  EXPECT_EQ(screenText(menu, 11, 23, 5), "A -> ");
  EXPECT_EQ(screenAttribute(menu, 11, 23), 0x14) << "labels are red on blue";
  EXPECT_EQ(screenText(menu, 11, 28, 1), "1");
  EXPECT_EQ(screenText(menu, 12, 29, 6), "F1 Key");
  EXPECT_EQ(screenText(menu, 13, 28, 1), "1") << "the same key may answer twice";
  EXPECT_EQ(screenText(menu, 14, 29, 6), "Escape");
  EXPECT_EQ(screenText(menu, 18, 1, 10), "          ") << "one adapter: no colour question";
  // Function keys have no character of their own and are stored from 128 up, so F1 is 128; Esc is
  // 027. The flags 0111 record colour only, colour chosen and sound on.
  EXPECT_EQ(kt::readFile(disks.game / "qg.dat"), "0491280490270111B:C:");
}

TEST(FirstRun, RefusedKeysSoundOnlyOnceSoundIsOn) {
  Disks disks;
  kt::makeDisks(disks, std::nullopt);
  // x is refused before the sound question is answered (sound still off),
  // then y turns sound on and the refused x at the drive question sounds.
  const Trace trace =
      kt::run(RunConfig::forDisks(disks), "x\ny\nq\nq\nw\nF10\nx\nb\nC\nz\ny\n");
  // Three keys are refused but only two sound, since the first x came while sound was still off.
  EXPECT_EQ(sweeps(trace), 2u) << "x at a drive question and z at the confirmation";
  // Eleven keys were typed, so screen 10 waited for the final y and shows each answer given before
  // it.
  const kt::Value& menu = *trace.all("screen")[10];  // before the last key
  EXPECT_EQ(screenText(menu, 4, 29, 1), "y");
  EXPECT_EQ(screenText(menu, 15, 34, 1), "B") << "b is taken as B";
  EXPECT_EQ(screenText(menu, 14, 29, 7), "F10 Key");
  // The refused z is still echoed at the confirmation.
  EXPECT_EQ(screenText(menu, 20, 39, 1), "z");
  // The doubled 113 is q given for two answers, 119 is w, and F10 is 137, nine above F1. The drive
  // letters are stored in upper case.
  EXPECT_EQ(kt::readFile(disks.game / "qg.dat"), "1131131191371001B:C:");
}

TEST(FirstRun, NoOnTheConfirmationStartsTheMenuOverInTheChosenForm) {
  Disks disks;
  kt::makeDisks(disks, std::nullopt);
  // The y before the last key chooses colour, and the n refuses the whole set of answers.
  const Trace trace = kt::run(RunConfig::forDisks(disks, true), "n\na\nb\nc\nd\na\nb\ny\nn\n");
  const kt::Value& again = trace.lastScreen();
  EXPECT_EQ(again["adapter"].str(), "colour") << "colour was chosen, so the menu starts over in colour";
  EXPECT_EQ(again["mode"].number(), 1);
  EXPECT_EQ(screenText(again, 4, 1, 28), "Do you want sound? (Y or N) ");
  // Settings reach the disk only after a yes, so a refused round leaves no file behind.
  EXPECT_FALSE(kt::fs::exists(disks.game / "qg.dat"));
}

TEST(StartUp, SavedSettingsStartWithoutProbingAndCreateAMissingHighScore) {
  Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  kt::fs::remove(disks.game / "hiscore.dat");
  const Trace trace = kt::run(RunConfig::forDisks(disks, true), "");
  // The order matters: the settings are read first, then the high score is looked for, and only
  // the failed read leads to the append that creates it with 00.
  EXPECT_EQ(opens(trace), (std::vector<std::string>{"qg.dat r ok", "hiscore.dat r failed", "hiscore.dat a ok"}));
  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), "00");
  EXPECT_EQ(trace.lastScreen()["adapter"].str(), "mono");
  EXPECT_TRUE(trace.ended());
}

TEST(StartUp, HighScoreFileIsReadWithTwoCharacters) {
  // The first element spells out its pair type because the loop deduces the list's type from it;
  // the bare braces after it could not supply one. "100" is cut to its first two characters and
  // shows 010, while text without leading digits counts as 0.
  for (const auto& [file, field] : {std::pair<std::string, std::string>{"100", "010"}, {"", "000"},
                                   {"7", "007"}, {"garbage", "000"}}) {
    Disks disks;
    kt::makeDisks(disks, kt::monoSettings(), 40, file);
    const Trace trace = kt::run(RunConfig::forDisks(disks), "");
    EXPECT_EQ(screenText(trace.lastScreen(), 22, 64, 3), field) << '"' << file << '"';
  }
}

TEST(StartUp, FlagDigitsOtherThanOneCountAsOffEverywhere) {
  // A damaged qg.dat with the digit 2 for colourMode and soundOn: the game
  // stays on the monochrome display and silent from the title to the end.
  Disks disks;
  kt::SettingsText settings = kt::monoSettings();
  // Both adapters are marked present, so the display depends on colourMode alone and a 2 wrongly
  // read as true would show up as colour.
  settings.colour = 1;
  settings.colourMode = 2;
  settings.sound = 2;
  kt::makeDisks(disks, settings);
  // x is refused at the level choice, which gives the game a chance to sound, and Ctrl-End then
  // quits.
  const Trace trace = kt::run(RunConfig::forDisks(disks, true), "Space\nSpace\nn\n1\nx\nCtrl-End\n");
  EXPECT_EQ(trace.exitStatus(), 0);
  for (const kt::Value* screen : trace.all("screen")) {
    EXPECT_EQ((*screen)["adapter"].str(), "mono");
    // Mode 7 is the monochrome text mode, checked on every recorded screen and not just the last.
    EXPECT_EQ((*screen)["mode"].number(), 7);
  }
  // The counts cannot be negative, so a sum of zero means that each one is zero.
  EXPECT_EQ(trace.count("tone") + trace.count("sweep") + trace.count("burst"), 0u)
      << "neither the title nor the refused level key sounds";
  // settings.text() still contains the digits 2, so this would also catch a save that tidied them
  // to 0.
  EXPECT_EQ(kt::readFile(disks.game / "qg.dat"), settings.text()) << "nothing was saved";
}

TEST(Title, MonochromeTitleWithSound) {
  Disks disks;
  kt::SettingsText settings = kt::monoSettings();
  settings.sound = 1;
  kt::makeDisks(disks, settings, 40, "42");
  const Trace trace = kt::run(RunConfig::forDisks(disks), "");
  const kt::Value& title = trace.lastScreen();
  EXPECT_EQ(screenAttribute(title, 2, 2), 0x87) << "the frame blinks";
  EXPECT_EQ(screenAttribute(title, 22, 5), 0x87);
  EXPECT_EQ(screenText(title, 4, 7, 11), "▀█▀ █   ▄▄▄");
  EXPECT_EQ(screenText(title, 13, 70, 2), "TM");
  // The row is 9 + 51 + 14 = 74 columns wide, which puts the prompt at column 12, where the other
  // title tests look for it.
  EXPECT_EQ(screenText(title, 18, 3, 74), std::string(9, ' ') +
                                              "Hit Spacebar to begin, or R to Reconfigure options." +
                                              std::string(14, ' '));
  EXPECT_EQ(screenText(title, 21, 29, 19), "by its contributors");
  EXPECT_EQ(screenText(title, 22, 21, 3), "000");
  EXPECT_EQ(screenText(title, 22, 64, 3), "042");
  EXPECT_EQ(trace.count("burst"), 25u);
  // Tunes 1 to 4 of the monochrome set, then the counter spin's 30 ticks.
  std::vector<int> tunes;
  for (const kt::Value* t : trace.all("tone")) {
    // The ticks of the counter spin last 35 units and no tune note does, so the length separates
    // the two kinds of tone.
    if ((*t)["units"].number() != 35) tunes.push_back(static_cast<int>((*t)["hz"].number()));
  }
  EXPECT_EQ(tunes, (std::vector<int>{247, 261, 293, 392, 32000, 220, 247, 261, 32000, 293, 329, 370, 523,
                                     32000, 329, 32000, 370, 392, 370, 329, 293, 329, 293, 261, 220, 196}));
  // 26 notes and 30 ticks make 56 tones, so an extra or missing tick fails here even though the
  // filter above dropped them all.
  EXPECT_EQ(trace.count("tone"), tunes.size() + 30);
}

TEST(Title, SilentTitleSpinsTheCountersInPlaceOfTunes) {
  Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  const Trace trace = kt::run(RunConfig::forDisks(disks), "");
  // With sound off the pauses remain: the 26 of them account for the whole 390 on the clock, 15
  // each.
  EXPECT_EQ(trace.count("tone") + trace.count("burst") + trace.count("sweep"), 0u);
  // 25 silent pauses of the prompt and the one before the trademark sign.
  EXPECT_EQ(trace.lastScreen()["t"].number(), 390);
}

TEST(Title, KeysRefusedReconfigureAndSpace) {
  Disks disks;
  kt::SettingsText settings = kt::monoSettings();
  settings.sound = 1;
  kt::makeDisks(disks, settings);
  // x is refused; R runs the menu (answered the same) and rewrites qg.dat.
  const Trace trace = kt::run(RunConfig::forDisks(disks), "x\nr\ny\na\nb\nc\nd\na\nb\ny\n");
  // Only the x at the title is refused; the answers inside the menu are all valid.
  EXPECT_EQ(sweeps(trace), 1u);
  // Reconfiguring from the title writes the bare name on the current drive, whereas the menu after
  // a quiz saves to the configured game drive.
  EXPECT_EQ(opens(trace).back(), "qg.dat w ok");
  // The answers repeat the settings the disk was made with, so the rewritten file must match them
  // exactly.
  EXPECT_EQ(kt::readFile(disks.game / "qg.dat"), settings.text());
  EXPECT_EQ(screenText(trace.lastScreen(), 18, 12, 51), "Hit Spacebar to begin, or R to Reconfigure options.");
}

TEST(Title, NoticeInstructionsAndBackToTheTitle) {
  Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  const Trace trace = kt::run(RunConfig::forDisks(disks), "Space\nF1\nx\ny\nEnter\nSpace\n");
  const auto screens = trace.all("screen");
  // Six keys were used, one per wait, and the seventh screen is still waiting when they run out.
  ASSERT_EQ(screens.size(), 7u);
  const kt::Value& notice = *screens[1];
  EXPECT_EQ(screenText(notice, 6, 6, 53), "               A Note about Public Supported Software");
  // The notice is left by any key, here F1, so the instructions question is screen 2.
  EXPECT_EQ(screenText(notice, 8, 6, 66), "   This software is supported by its users. If you like it, please");
  EXPECT_EQ(screenAttribute(notice, 2, 2), 7) << "the backdrop is redrawn steady";
  const kt::Value& question = *screens[2];
  EXPECT_EQ(screenText(question, 10, 22, 35), "Do you want instructions? (Y or N) ");
  // Screen 3 is the question again after the refused x; y then brings the instructions on screen
  // 4.
  const kt::Value& instructions = *screens[4];
  EXPECT_EQ(screenText(instructions, 6, 6, 67), "  You will be asked to select one of 4 categories. You will then be");
  EXPECT_EQ(screenText(instructions, 16, 6, 59), "hit any key to return to the title page and begin the game.");
  EXPECT_EQ(screenText(*screens[5], 18, 12, 10), "Hit Spaceb") << "back to the title";
  EXPECT_EQ(screenText(*screens[6], 8, 25, 31), "Select a Category (1 through 4)")
      << "once the instructions were read, Space goes straight to play";
}

TEST(Title, CtrlBreakEndsTheProgramAndSavesNothing) {
  Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  const std::string before = kt::readFile(disks.game / "qg.dat");
  // Break comes in the middle of the answer keys, before the confirmation, so no save can have
  // happened. The exit status is 1, unlike the 0 of a normal end and the 3 of a fatal error.
  const Trace trace = kt::run(RunConfig::forDisks(disks), "r\nn\nq\nw\ne\nr\nBreak\n");
  EXPECT_EQ(trace.exitStatus(), 1);
  EXPECT_EQ(trace.status, 1);
  EXPECT_EQ(kt::readFile(disks.game / "qg.dat"), before);
}

TEST(StartUp, ShortSettingsLeaveTheDrivesEmptyAndUseBareNames) {
  Disks disks;
  kt::makeDisks(disks, std::nullopt);
  // Four three-digit codes and four flags make 16 characters, so nothing is left for the two drive
  // fields.
  kt::writeFile(disks.game / "qg.dat", "0970980991001001");  // ends after the flags
  // The banks sit on the current drive, which bare names reach.
  for (const char letter : {'A', 'B', 'C', 'D'}) {
    // All four banks are copied because start-up of play reads their titles for the category list,
    // not just the one chosen.
    kt::fs::copy_file(disks.questions / ("CATEGORY." + std::string(1, letter)),
                      disks.game / ("CATEGORY." + std::string(1, letter)));
  }
  const Trace trace = kt::run(RunConfig::forDisks(disks), "Space\nSpace\nn\n1\n");
  const auto names = opens(trace);
  // With an empty drive the name is used as it stands. Although both drives are equal, no disk
  // prompt appears: the same keys reach the level choice as with separate drives.
  EXPECT_EQ(names[2], "Category.A rw ok");
  EXPECT_EQ(names.back(), "CATEGORY.A rw ok");
}

TEST(StartUp, ADriveStringThatIsAPathOpensNothing) {
  Disks disks;
  kt::makeDisks(disks, std::nullopt);
  // Each drive field takes two characters, so both become /e, and the file name joined to it gives
  // /eCategory.A.
  kt::writeFile(disks.game / "qg.dat", "0970980991001000/e/e");
  // This file lies outside the folders that serve as drives. If the name were taken as a path
  // relative to their parent, the open would find it.
  kt::writeFile(disks.dir.path() / "eCategory.A", "outside");
  const Trace trace = kt::run(RunConfig::forDisks(disks), "Space\nSpace\nn\n");
  EXPECT_EQ(opens(trace).back(), "/eCategory.A rw failed");
  EXPECT_EQ(trace.exitStatus(), 3) << "a category file that cannot be opened is a fatal error";
  // Its unchanged content confirms that nothing was written to it.
  EXPECT_EQ(kt::readFile(disks.dir.path() / "eCategory.A"), "outside");
}

}  // namespace
