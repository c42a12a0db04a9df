// Saves that fail, through the script host: DOS's critical-error prompt on the
// game's screen, and what Retry, Fail and Abort do to the game and its files.
#include <gtest/gtest.h>

#include <cerrno>

#include "scenario_support.h"

namespace {

using kt::Disks;
using kt::RunConfig;
using kt::screenText;
using kt::Trace;

// A Novice quiz with sound on, every answer at the first step: 78 beats the 50
// on the disk. The keys stop at the end of the congratulations.
Disks highScoreDisks() {
  Disks disks;
  kt::SettingsText settings = kt::monoSettings();
  settings.sound = 1;
  kt::makeDisks(disks, settings, 40, "50");
  return disks;
}
std::string toTheHighScoreSave() {
  std::string keys = kt::kToFirstQuestion;
  for (std::size_t i = 0; i < 20; ++i) keys += "+772.5 " + kt::rightKey(i) + "\nSpace\n";
  return keys + "Space\nEnd\n";
}

// The screen the prompt waited on, and the one the game waits on next.
struct PromptScreens {
  const kt::Value* prompt = nullptr;
  const kt::Value* after = nullptr;
};
PromptScreens aroundTheDiskError(const Trace& trace) {
  PromptScreens found;
  const kt::Value* lastScreen = nullptr;
  for (const kt::Value& event : trace.events) {
    if (event["ev"].str() == "screen") {
      if (found.prompt != nullptr && found.after == nullptr) found.after = &event;
      lastScreen = &event;
    } else if (event["ev"].str() == "diskerror" && found.prompt == nullptr) {
      found.prompt = lastScreen;
    }
  }
  return found;
}

bool sameScreen(const kt::Value& a, const kt::Value& b) {
  const auto rows = [](const kt::Value& screen, const char* field) {
    std::vector<std::string> out;
    for (const kt::Value& row : screen[field].array()) out.push_back(row.str());
    return out;
  };
  return rows(a, "text") == rows(b, "text") && rows(a, "attr") == rows(b, "attr");
}

TEST(DiskError, RetryAfterAFullDiskSavesTheHighScoreAndLeavesTheScreenAsItWas) {
  Disks plain = highScoreDisks();
  const Trace unhindered = kt::run(RunConfig::forDisks(plain), toTheHighScoreSave() + "Space\n");
  ASSERT_EQ(kt::readFile(plain.game / "hiscore.dat"), "78");

  Disks disks = highScoreDisks();
  const kt::FailingSaves full(ENOSPC, 1, "hiscore.dat");
  const Trace trace = kt::run(RunConfig::forDisks(disks), toTheHighScoreSave() + "x\nr\nSpace\n");
  EXPECT_EQ(trace.exitStatus(), 0);
  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), "78");
  ASSERT_EQ(trace.count("diskerror"), 1u);
  const kt::Value& error = *trace.all("diskerror").front();
  EXPECT_EQ(error["drive"].str(), "A");
  EXPECT_EQ(error["name"].str(), "hiscore.dat");
  EXPECT_EQ(error["path"].str(), (disks.game / "hiscore.dat").string());
  EXPECT_EQ(error["error"].str(), "write fault");
  EXPECT_EQ(error["errno"].number(), ENOSPC);
  EXPECT_EQ(error["cause"].str(), "No space left on device");
  EXPECT_EQ(error["choice"].str(), "retry");

  const PromptScreens screens = aroundTheDiskError(trace);
  ASSERT_NE(screens.prompt, nullptr);
  ASSERT_NE(screens.after, nullptr);
  // The last text written put the cursor on row 6; the prompt starts on the next line.
  EXPECT_EQ(screenText(*screens.prompt, 7, 0, 33), "Write fault error writing drive A") << kt::screenDump(*screens.prompt);
  EXPECT_EQ(screenText(*screens.prompt, 8, 0, 19), "Abort, Retry, Fail?");
  EXPECT_EQ(screenText(*screens.prompt, 4, 20, 36), "          CONGRATULATIONS!          ");
  const auto unhinderedScreens = unhindered.all("screen");
  const kt::Value& leave = **(unhinderedScreens.end() - 2);
  EXPECT_EQ(screenText(leave, 12, 20, 36), "    Hit any key now to leave game   ");
  EXPECT_TRUE(sameScreen(*screens.after, leave)) << kt::screenDump(*screens.after) << "\nbut without the fault\n"
                                                 << kt::screenDump(leave);
  EXPECT_EQ(trace.count("screen"), unhindered.count("screen") + 2) << "the prompt waited twice (x is ignored)";
}

TEST(DiskError, FailOnAReadOnlyQuestionDiskPlaysTheQuizAndKeepsTheBankWhereItWas) {
  Disks plain;
  kt::makeDisks(plain, kt::monoSettings());
  const Trace unhindered = kt::run(RunConfig::forDisks(plain), "Space\nSpace\nn\n1\n");

  Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  const kt::FailingSaves readOnly(EROFS, 1000, "CATEGORY.A", pc::SaveStep::Create);
  const Trace trace = kt::run(RunConfig::forDisks(disks), "Space\nSpace\nn\n1\nf\n");
  ASSERT_EQ(trace.count("diskerror"), 1u);
  const kt::Value& error = *trace.all("diskerror").front();
  EXPECT_EQ(error["drive"].str(), "B");
  EXPECT_EQ(error["name"].str(), "CATEGORY.A");
  EXPECT_EQ(error["error"].str(), "write protect");
  EXPECT_EQ(error["choice"].str(), "fail");
  const PromptScreens screens = aroundTheDiskError(trace);
  ASSERT_NE(screens.prompt, nullptr);
  std::string promptText = kt::screenDump(*screens.prompt);
  EXPECT_NE(promptText.find("Write protect error writing drive B"), std::string::npos) << promptText;
  EXPECT_NE(promptText.find("Abort, Retry, Fail?"), std::string::npos);
  ASSERT_NE(screens.after, nullptr);
  EXPECT_TRUE(sameScreen(*screens.after, unhindered.lastScreen()))
      << "the level choice, as without the fault:\n" << kt::screenDump(*screens.after);
  EXPECT_EQ(kt::readFile(disks.questions / "CATEGORY.A").substr(20, 10), "0000000030") << "the old bank stays";
  EXPECT_EQ(kt::readFile(plain.questions / "CATEGORY.A").substr(20, 10), "0000003090");
  EXPECT_TRUE(trace.ended()) << "the game went on";
}

TEST(DiskError, AbortEndsTheProgramWithStatusTwoAndSavesNothing) {
  Disks disks = highScoreDisks();
  const kt::FailingSaves broken(EIO, 1000, "hiscore.dat", pc::SaveStep::Sync);
  const Trace trace = kt::run(RunConfig::forDisks(disks), toTheHighScoreSave() + "a\nSpace\n");
  EXPECT_EQ(trace.exitStatus(), 2);
  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), "50");
  ASSERT_EQ(trace.count("diskerror"), 1u);
  EXPECT_EQ((*trace.all("diskerror").front())["choice"].str(), "abort");
  EXPECT_EQ((*trace.all("diskerror").front())["cause"].str(), "Input/output error");
  EXPECT_EQ(screenText(trace.lastScreen(), 8, 0, 20), "Abort, Retry, Fail?a") << "the answer stays on the screen";
}

TEST(DiskError, ASettingsFileThatIsAFolderCannotBeSavedOnTheFirstRun) {
  // A real refusal, without any injected fault: qg.dat is a folder on the host.
  Disks disks;
  kt::makeDisks(disks, std::nullopt);
  kt::fs::create_directory(disks.game / "qg.dat");
  const Trace trace = kt::run(RunConfig::forDisks(disks), "n\na\nb\nc\nd\na\nb\ny\nF\n");
  ASSERT_EQ(trace.count("diskerror"), 1u);
  const kt::Value& error = *trace.all("diskerror").front();
  EXPECT_EQ(error["name"].str(), "qg.dat");
  EXPECT_EQ(error["errno"].number(), EISDIR);
  EXPECT_EQ(error["choice"].str(), "fail");
  EXPECT_TRUE(kt::fs::is_directory(disks.game / "qg.dat"));
  EXPECT_EQ(screenText(trace.lastScreen(), 18, 12, 51), "Hit Spacebar to begin, or R to Reconfigure options.")
      << "the game goes on to the title";
}

}  // namespace
