// Disk prompts, the shared-drive ending and every fatal error, through the script host.
#include <gtest/gtest.h>

#include "scenario_support.h"

namespace {

using kt::Disks;
using kt::RunConfig;
using kt::screenText;
using kt::Trace;

// Space leaves the title, Space leaves the notice and n declines the instructions, so the next
// wait is the category list or, with a single floppy drive, the disk prompt.
constexpr const char* kToCategory = "Space\nSpace\nn\n";

// Keeps the opens in trace order so that tests can index them: entries 0 and 1 are the start-up
// reads of qg.dat and hiscore.dat, which makes entry 2 the first look for a category file.
std::vector<std::string> openNames(const Trace& trace) {
  std::vector<std::string> out;
  for (const kt::Value* e : trace.all("open")) {
    out.push_back((*e)["name"].str() + ((*e)["ok"].boolean() ? "" : " failed"));
  }
  return out;
}

// Keys for a Novice quiz answered at the first step with sound on.
std::string quizWithSound() {
  // 772.5 is the 712.5 reading pause plus 60, which falls in the first step; the Space after each
  // answer leaves the marked question.
  std::string keys;
  for (std::size_t i = 0; i < 20; ++i) keys += "+772.5 " + kt::rightKey(i) + "\nSpace\n";
  return keys;
}

// Recognises a fanfare by its opening pair, 247 Hz for 250 units followed directly by 261 Hz; the
// title's tune 1 opens the same way and is counted too. Testing i + 1 against size() keeps the
// look-ahead in range and avoids wrapping the unsigned size of an empty list.
std::size_t fanfares(const Trace& trace) {
  std::size_t n = 0;
  const auto tones = trace.all("tone");
  for (std::size_t i = 0; i + 1 < tones.size(); ++i) {
    n += (*tones[i])["hz"].number() == 247 && (*tones[i])["units"].number() == 250 &&
         (*tones[i + 1])["hz"].number() == 261;
  }
  return n;
}

TEST(CategoryChoice, OneFloppyDrivePromptsForTheQuestionDisk) {
  Disks disks;
  kt::SettingsText settings = kt::monoSettings();
  // Refused keys leave a sweep in the trace only when sound is on, and the count below depends on
  // it.
  settings.sound = 1;
  settings.questionDrive = "A:";
  kt::makeDisks(disks, settings);
  // After the prompt appears, Enter redraws it, Space tries the wrong disk, x leaves the refusal,
  // and swap with Space brings the list. Then 5, 0 and Esc are refused before 3 is accepted.
  const std::string keys = std::string(kToCategory) + "Enter\nSpace\nx\nswap\nSpace\n5\n0\nEsc\n3\n";
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  // One screen is recorded per wait for a key. The swap adds none, which is why the list is screen
  // 7.
  const auto screens = trace.all("screen");
  // title, notice, instructions, then the prompt (twice: Enter shows it again).
  const kt::Value& prompt = *screens[3];
  EXPECT_EQ(screenText(prompt, 10, 23, 32), "   Insert your question disk.   ");
  EXPECT_EQ(screenText(prompt, 12, 23, 28), "    Hit Spacebar when ready.");
  const kt::Value& refused = *screens[5];
  EXPECT_EQ(screenText(refused, 10, 20, 34), "   That's not a question disk...  ");
  EXPECT_EQ(screenText(*screens[6], 10, 23, 32), "   Insert your question disk.   ");
  const kt::Value& list = *screens[7];
  EXPECT_EQ(screenText(list, 8, 25, 31), "Select a Category (1 through 4)");
  EXPECT_EQ(screenText(list, 14, 29, 23), "3) Fixture C           ");
  EXPECT_EQ(trace.count("sweep"), 4u) << "the wrong disk, 5, 0 and Esc; Enter and x are silent";
  // The first look for the disk spells the name Category.A, while the chosen bank is opened as
  // CATEGORY.C, so the spelling tells the two stages apart.
  const auto names = openNames(trace);
  EXPECT_EQ(names[2], "A:Category.A failed");
  EXPECT_EQ(names[3], "A:Category.A");
  EXPECT_EQ(names.back(), "A:CATEGORY.C");
  EXPECT_EQ(screenText(trace.lastScreen(), 9, 22, 36), "      Select the level of play:     ");
}

TEST(CategoryChoice, SeparateDrivesOrAHardDiskNeedNoPrompt) {
  for (const std::string drive : {"B:", "C:"}) {
    Disks disks;
    kt::SettingsText settings = kt::monoSettings();
    // With C: both drives are the same letter and still no prompt may come, because a hard disk
    // cannot be swapped; with B: the two drives simply differ.
    settings.gameDrive = drive == "C:" ? "C:" : "A:";
    settings.questionDrive = drive;
    kt::makeDisks(disks, settings);
    RunConfig config = RunConfig::forDisks(disks);
    config.drives[2] = disks.questions;
    const Trace trace = kt::run(config, kToCategory);
    EXPECT_EQ(screenText(trace.lastScreen(), 8, 25, 31), "Select a Category (1 through 4)") << drive;
    EXPECT_EQ(openNames(trace)[2], drive + "Category.A");
  }
}

TEST(Ending, OneFloppyDriveAsksForTheGameDiskUntilItIsThere) {
  Disks disks;
  kt::SettingsText settings = kt::monoSettings();
  settings.sound = 1;
  settings.gameDrive = "B:";
  settings.questionDrive = "B:";
  kt::makeDisks(disks, settings);
  RunConfig config;
  // A: holds the game disk; drive B: starts with the question disk in it.
  config.drives[0] = disks.game;
  config.drives[1] = disks.questions;
  // The Space after kToCategory answers the disk prompt, which appears although B: already holds
  // the question disk, because game and question drive are the same.
  const std::string keys = std::string(kToCategory) + "Space\n1\nn\nSpace\n" + quizWithSound() +
                           "Space\nEnd\n"
                           "x\n"            // any key but Space plays the fanfare again
                           "swap\nSpace\n"  // hiscore.dat is looked for on the current drive A:
                           "k\n"            // ... which now holds the question disk
                           "swap\nSpace\n"  // the game disk is back
                           "Space\n";
  const Trace trace = kt::run(config, keys);
  ASSERT_EQ(trace.standardOutput(), "78");
  EXPECT_EQ(fanfares(trace), 1u + 3u) << "the title's tune 1, then three fanfares";
  const auto screens = trace.all("screen");
  // Counted from the end: -6 is the first prompt, -5 its repeat after x, -4 the refusal, -3 the
  // prompt after k, -2 the farewell and -1 the screen at exit.
  const kt::Value& first = **(screens.end() - 6);
  EXPECT_EQ(screenText(first, 4, 20, 36), "          CONGRATULATIONS!          ");
  EXPECT_EQ(screenText(first, 10, 20, 36), "        Insert your Game Disk.      ");
  EXPECT_EQ(screenText(first, 12, 20, 36), "       Hit Spacebar when ready.     ");
  const kt::Value& notGameDisk = **(screens.end() - 4);
  EXPECT_EQ(screenText(notGameDisk, 10, 20, 36), "       That's not a Game Disk.      ");
  const kt::Value& leave = **(screens.end() - 2);
  EXPECT_EQ(screenText(leave, 12, 20, 36), "    Hit any key now to leave game   ");
  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), "78");
  // The ten digits after the 20-character title hold the bank's next position. Twenty questions
  // moved it to 3090, which is 30 characters of header plus 20 times 153.
  EXPECT_EQ(kt::readFile(disks.questions / "CATEGORY.A").substr(20, 10), "0000003090");
  EXPECT_EQ(trace.exitStatus(), 0);
}

// One way to make a required file fail to open, with the keys that reach that open and the text
// expected on standard output.
struct FatalCase {
  const char* what;
  // Runs after the disks and the configuration are built and before the game starts, so it may
  // remove files or reassign drives.
  std::function<void(Disks&, RunConfig&)> arrange;
  std::string keys;
  // Must end in a newline, because the screen check cuts off the last character.
  std::string message;
};

TEST(FatalError, EveryFileThatMustOpenEndsTheRunWithItsMessage) {
  // Plays one whole quiz and leaves the score screen, so keys appended to it act on the after-quiz
  // menu.
  const std::string quiz = std::string(kToCategory) + "1\nn\nSpace\n" + kt::quizAtStep(1) + "Space\n";
  const auto noGameFilesOnA = [](Disks& disks, RunConfig& config) {
    // The game starts from C:, which holds its files; the game drive A: does not.
    config.drives[2] = disks.game;
    // Start-up reads bare names from the current drive C: and succeeds; only a later open that
    // names A: meets this empty folder.
    config.drives[0] = disks.dir.folder("empty");
    config.currentDrive = 'C';
  };
  // The message carries 0 and no name until a category is chosen. After category 1 it carries 1
  // and that bank's padded title, even when the file that failed is qg.dat or hiscore.dat.
  const FatalCase cases[] = {
      {"a missing first category file",
       [](Disks& disks, RunConfig&) { kt::fs::remove(disks.questions / "CATEGORY.A"); }, kToCategory,
       "Error 0 in file \n"},
      {"a missing second category file",
       [](Disks& disks, RunConfig&) { kt::fs::remove(disks.questions / "CATEGORY.B"); }, kToCategory,
       "Error 0 in file \n"},
      {"a read-only bank", [](Disks& disks, RunConfig&) {
         // Banks are opened for reading and writing, so leaving only the read permission is enough
         // to make the open fail.
         kt::fs::permissions(disks.questions / "CATEGORY.C", kt::fs::perms::owner_read);
       }, kToCategory, "Error 0 in file \n"},
      {"the bank gone at the next quiz", [](Disks&, RunConfig&) {}, quiz + "swap\nSpace\n",
       "Error 1 in file Fixture A           \n"},
      {"no qg.dat on the game drive after reconfiguring", noGameFilesOnA,
       quiz + "r\nn\na\nb\nc\nd\na\nb\ny\n", "Error 1 in file Fixture A           \n"},
      {"no hiscore.dat on the game drive for a new high score", noGameFilesOnA, quiz + "End\n",
       "Error 1 in file Fixture A           \n"},
  };
  for (const FatalCase& c : cases) {
    // Fresh disks for each case keep one case's removed or locked files from affecting the next.
    Disks disks;
    kt::makeDisks(disks, kt::monoSettings());
    RunConfig config = RunConfig::forDisks(disks);
    c.arrange(disks, config);
    const Trace trace = kt::run(config, c.keys);
    EXPECT_EQ(trace.exitStatus(), 3) << c.what;
    EXPECT_EQ(trace.status, 3) << c.what;
    ASSERT_FALSE(trace.all("stdout").empty()) << c.what;
    EXPECT_EQ((*trace.all("stdout").back())["text"].str(), c.message) << c.what;
    const kt::Value& end = trace.lastScreen();
    EXPECT_EQ(screenText(end, 0, 0, 40), kt::padded("A serious system error has occurred...", 40)) << c.what;
    // The row is padded to 40 columns and the title to 20, so both sides are trimmed: "Error 0 in
    // file \n" is compared as "Error 0 in file".
    EXPECT_EQ(kt::trimmed(screenText(end, 2, 0, 40)), kt::trimmed(c.message.substr(0, c.message.size() - 1)))
        << c.what;
    EXPECT_EQ(end["adapter"].str(), "mono");
  }
}

TEST(Reconfigure, OneFloppyDriveAsksForTheGameDiskToSaveTheSettings) {
  Disks disks;
  kt::SettingsText settings = kt::monoSettings();
  settings.gameDrive = "A:";
  settings.questionDrive = "A:";
  kt::makeDisks(disks, settings);
  // The first swap puts the question disk in A: for the quiz. The menu answers then repeat the
  // settings made above, so the saved file must equal settings.text().
  const std::string keys = std::string(kToCategory) + "swap\nSpace\n1\nn\nSpace\n" +
                           kt::quizAtStep(1) + "Space\n" + "r\nn\na\nb\nc\nd\na\na\ny\n" +
                           "Space\n"            // A: holds the question disk: not a game disk
                           "k\nEnter\nswap\nSpace\n"  // Enter shows the prompt again
                           "swap\nSpace\n1\n";  // the question disk for the category
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  const auto screens = trace.all("screen");
  bool prompted = false;
  bool refused = false;
  for (const kt::Value* s : screens) {
    prompted = prompted || screenText(*s, 10, 23, 36) == "      Insert your game disk.        ";
    refused = refused || screenText(*s, 10, 20, 36) == "      That's not a game disk...     ";
  }
  EXPECT_TRUE(prompted);
  EXPECT_TRUE(refused);
  EXPECT_EQ(kt::readFile(disks.game / "qg.dat"), settings.text());
  EXPECT_EQ(screenText(trace.lastScreen(), 9, 22, 36), "      Select the level of play:     ");
  // The keys run out at the level choice while the game is still waiting, so no exit was recorded.
  EXPECT_FALSE(trace.exitStatus().has_value());
}

}  // namespace
