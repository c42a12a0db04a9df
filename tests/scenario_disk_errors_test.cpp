// Saves that fail, through the script host: DOS's critical-error prompt on the
// game's screen, and what Retry, Fail and Abort do to the game and its files.
#include <gtest/gtest.h>

#include <cerrno>
#include <tuple>

#include "host/disks.h"
#include "scenario_support.h"

namespace {

using kt::Disks;
using kt::RunConfig;
using kt::screenText;
using kt::Trace;

// A Novice quiz with sound on, every answer at the first step: 78 beats the 50
// on the disk. The keys stop at the end of the congratulations.
Disks highScoreDisks(const std::string& highScore = "50") {
  Disks disks;
  kt::SettingsText settings = kt::monoSettings();
  settings.sound = 1;
  // The default of 50 lets the 78 win and so brings on a save; a test that needs the 78 to lose
  // passes "95".
  kt::makeDisks(disks, settings, 40, highScore);
  return disks;
}
std::string toTheHighScoreSave() {
  std::string keys = kt::kToFirstQuestion;
  for (std::size_t i = 0; i < 20; ++i) keys += "+772.5 " + kt::rightKey(i) + "\nSpace\n";
  // End at the menu after the quiz leads to the save, so the next key a caller appends answers the
  // prompt if the save fails. Without a fault that key leaves the congratulations.
  return keys + "Space\nEnd\n";
}

// The screen the prompt waited on, and the one the game waits on next.
struct PromptScreens {
  // Both point into the trace's events, so the trace must outlive this struct. They stay null when
  // the trace has no disk error, and `after` also when no screen follows it.
  const kt::Value* prompt = nullptr;
  const kt::Value* after = nullptr;
};
PromptScreens aroundTheDiskError(const Trace& trace) {
  PromptScreens found;
  const kt::Value* lastScreen = nullptr;
  // The diskerror event carries the choice made, so it comes after the prompt's own screens: the
  // last screen before it is the prompt, the next one after it is the game's. When x and then r
  // are typed the prompt makes two screens, and the second is kept. Later errors are passed over.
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
  if (rows(a, "text") != rows(b, "text")) return false;
  // A text screen has its colours in attr, a graphics screen in fg and bg. Mode, adapter and
  // cursor are not compared.
  if (a.has("attr") || b.has("attr")) return rows(a, "attr") == rows(b, "attr");
  return rows(a, "fg") == rows(b, "fg") && rows(a, "bg") == rows(b, "bg");  // the graphics screen
}

TEST(DiskError, RetryAfterAFullDiskSavesTheHighScoreAndLeavesTheScreenAsItWas) {
  Disks plain = highScoreDisks();
  // The same keys without a fault give the file and the screens to compare with. This run comes
  // before the FailingSaves below is made, as that lasts to the end of the test.
  const Trace unhindered = kt::run(RunConfig::forDisks(plain), toTheHighScoreSave() + "Space\n");
  ASSERT_EQ(kt::readFile(plain.game / "hiscore.dat"), "78");

  Disks disks = highScoreDisks();
  // One failure only: the first try to save is refused, and the one after Retry goes through.
  const kt::FailingSaves full(ENOSPC, 1, "hiscore.dat");
  const Trace trace = kt::run(RunConfig::forDisks(disks), toTheHighScoreSave() + "x\nr\nSpace\n");
  EXPECT_EQ(trace.exitStatus(), 0);
  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), "78");
  ASSERT_EQ(trace.count("diskerror"), 1u);
  const kt::Value& error = *trace.all("diskerror").front();
  EXPECT_EQ(error["drive"].str(), "A");
  EXPECT_EQ(error["name"].str(), "hiscore.dat");
  EXPECT_EQ(error["path"].str(), (disks.game / "hiscore.dat").string());
  // A full disk is reported as a "write fault"; a read-only one, in the next test, as "write
  // protect".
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
  // The last screen is the one the program ends on, so the one before it is the wait for the final
  // Space.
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
  // 1000 failures are far more than this run uses up, so the save would be refused again after a
  // Retry, and f is what gets the game past the prompt.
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
  // Picking a category saves its bank, and bytes 20 to 29 go from 0000000030 to 0000003090. The
  // plain disk shows that change, so the old digits here do prove that nothing was written.
  EXPECT_EQ(kt::readFile(disks.questions / "CATEGORY.A").substr(20, 10), "0000000030") << "the old bank stays";
  EXPECT_EQ(kt::readFile(plain.questions / "CATEGORY.A").substr(20, 10), "0000003090");
  // ended() is true when the keys run out with the game still waiting, not when the program has
  // exited.
  EXPECT_TRUE(trace.ended()) << "the game went on";
}

TEST(DiskError, AbortEndsTheProgramWithStatusTwoAndSavesNothing) {
  Disks disks = highScoreDisks();
  // The fault comes at the Sync step, not at Create as in the test before, and the file must still
  // hold its old 50.
  const kt::FailingSaves broken(EIO, 1000, "hiscore.dat", pc::SaveStep::Sync);
  // The Space is there in case Abort returns to the game: it would then leave the congratulations,
  // and the status would be 0 instead of 2.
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
  // One y is enough here, against two in the colour game, as this PC has no colour adapter to ask
  // about. The capital F counts as Fail too.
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

// One look at a disk that fails, then Retry: the game goes on as if nothing had
// failed. Every file the game reads, at each host call through which DOS reads
// it (a call the game makes earlier on the same folder or file is skipped).
TEST(DiskError, AFileOrFolderThatFailsToReadAsksAndRetryReadsIt) {
  // Colour needs the colour adapter and the font on the disk. ToAHighScore starts from a high
  // score of 50, so that there is a save to open the file for; the other two start from 95.
  enum class Play : std::uint8_t { Mono, Colour, ToAHighScore };
  struct Case {
    const char* what;
    Play play;
    // These must end just where the failing call is made, as the r that answers the prompt is
    // typed straight after them. The unhindered run gets `before` and `after` joined without it.
    std::string before;  // keys before the prompt
    std::string after;   // keys after it
    const char* hostName;  // the file, or the folder for a listing
    pc::DiskCall call;
    // How many matching calls pass before the one that fails: with 3, the fourth Status call on
    // CATEGORY.A fails.
    int skip;
    // Upper and lower case matter here: the titles are opened as Category.A and the bank as
    // CATEGORY.A, though both are CATEGORY.A on the host.
    const char* dosName;  // as the game opened it, without the drive
  };
  const std::string toCategories = "Space\nSpace\nn\n";
  const std::string toLevel = "1\n";
  // A whole quiz leads to the menu that takes R; then comes a full set of new answers, and the
  // last y brings on the save of qg.dat.
  const std::string reconfigured =
      toCategories + toLevel + "n\nSpace\n" + kt::quizAtStep(1) + "Space\n" + "r\ny\n1\n2\n3\n4\na\nb\ny\n";
  const Case cases[] = {
      {"listing the game disk for qg.dat", Play::Mono, "", toCategories + toLevel, "game", pc::DiskCall::ListFolder, 0, "qg.dat"},
      {"the status of qg.dat", Play::Mono, "", toCategories + toLevel, "qg.dat", pc::DiskCall::Status, 0, "qg.dat"},
      {"opening qg.dat", Play::Mono, "", toCategories + toLevel, "qg.dat", pc::DiskCall::Open, 0, "qg.dat"},
      {"reading qg.dat", Play::Mono, "", toCategories + toLevel, "qg.dat", pc::DiskCall::Read, 0, "qg.dat"},
      {"listing the game disk for hiscore.dat", Play::Mono, "", toCategories + toLevel, "game", pc::DiskCall::ListFolder, 1, "hiscore.dat"},
      {"the status of hiscore.dat", Play::Mono, "", toCategories + toLevel, "hiscore.dat", pc::DiskCall::Status, 0, "hiscore.dat"},
      {"opening hiscore.dat", Play::Mono, "", toCategories + toLevel, "hiscore.dat", pc::DiskCall::Open, 0, "hiscore.dat"},
      {"reading hiscore.dat", Play::Mono, "", toCategories + toLevel, "hiscore.dat", pc::DiskCall::Read, 0, "hiscore.dat"},
      {"listing the question disk for its titles", Play::Mono, toCategories, toLevel, "questions", pc::DiskCall::ListFolder, 0, "Category.A"},
      {"the status of a title file", Play::Mono, toCategories, toLevel, "CATEGORY.B", pc::DiskCall::Status, 0, "Category.B"},
      {"opening a title file", Play::Mono, toCategories, toLevel, "CATEGORY.C", pc::DiskCall::Open, 0, "Category.C"},
      {"reading a title file", Play::Mono, toCategories, toLevel, "CATEGORY.D", pc::DiskCall::Read, 0, "Category.D"},
      // The titles' open of CATEGORY.A was one listing of four, and made its three status calls.
      {"listing the question disk for the bank", Play::Mono, toCategories + toLevel, "", "questions", pc::DiskCall::ListFolder, 4, "CATEGORY.A"},
      {"the status of the bank", Play::Mono, toCategories + toLevel, "", "CATEGORY.A", pc::DiskCall::Status, 3, "CATEGORY.A"},
      {"opening the bank", Play::Mono, toCategories + toLevel, "", "CATEGORY.A", pc::DiskCall::Open, 1, "CATEGORY.A"},
      {"reading the bank", Play::Mono, toCategories + toLevel, "", "CATEGORY.A", pc::DiskCall::Read, 2, "CATEGORY.A"},
      {"the status of the font", Play::Colour, "", toCategories, "qg.fnt", pc::DiskCall::Status, 0, "qg.fnt"},
      {"opening the font", Play::Colour, "", toCategories, "qg.fnt", pc::DiskCall::Open, 0, "qg.fnt"},
      {"reading the font", Play::Colour, "", toCategories, "qg.fnt", pc::DiskCall::Read, 0, "qg.fnt"},
      // The saves read the file they write into first ("rw").
      {"opening the settings to save them after R", Play::Mono, reconfigured, "3\n", "qg.dat", pc::DiskCall::Open, 1, "qg.dat"},
      {"opening the high score to save it", Play::ToAHighScore, toTheHighScoreSave(), "Space\n", "hiscore.dat", pc::DiskCall::Open, 1, "hiscore.dat"},
  };
  for (const Case& c : cases) {
    const bool colour = c.play == Play::Colour;
    kt::SettingsText settings = kt::monoSettings();
    if (colour) {
      settings.mono = 0;
      settings.colour = 1;
      settings.colourMode = 1;
    }
    // Called twice for each case, so that each run has disks of its own and the second does not
    // start from what the first one saved.
    const auto makeDisks = [&] {
      if (c.play == Play::ToAHighScore) return highScoreDisks();
      Disks disks;
      kt::makeDisks(disks, settings, 40, "95");
      if (colour) {
        const auto bundle = host::bundledDisksDir();
        if (bundle) kt::fs::copy_file(*bundle / "game-disk" / "qg.fnt", disks.game / "qg.fnt");
      }
      return disks;
    };
    // Tested out here because a failed ASSERT returns without a value, which a lambda that returns
    // disks does not allow. In the lambda a missing bundle just leaves the font out.
    ASSERT_TRUE(!colour || host::bundledDisksDir().has_value()) << "the bundled font";
    const Disks plain = makeDisks();
    const Trace unhindered = kt::run(RunConfig::forDisks(plain, colour), c.before + c.after);
    // A reference run that met a disk error itself would prove nothing about Retry.
    ASSERT_EQ(unhindered.count("diskerror"), 0u) << c.what;

    const Disks disks = makeDisks();
    // Made after the unhindered run and gone at the end of the pass, so that it bears on this one
    // run alone.
    const kt::FailingReads broken(EIO, 1, c.hostName, c.call, c.skip);
    const Trace trace = kt::run(RunConfig::forDisks(disks, colour), c.before + "r\n" + c.after);
    // Shows that hostName, call and skip matched a real call. With too high a skip nothing would
    // fail, and the r would reach the game as an ordinary key.
    EXPECT_EQ(broken.failures(), 1) << c.what;
    ASSERT_EQ(trace.count("diskerror"), 1u) << c.what;
    const kt::Value& error = *trace.all("diskerror").front();
    EXPECT_EQ(error["error"].str(), "read fault") << c.what;
    EXPECT_EQ(error["name"].str(), c.dosName) << c.what;
    EXPECT_EQ(error["errno"].number(), EIO) << c.what;
    EXPECT_EQ(error["choice"].str(), "retry") << c.what;
    EXPECT_EQ(trace.exitStatus(), unhindered.exitStatus()) << c.what;
    EXPECT_TRUE(sameScreen(trace.lastScreen(), unhindered.lastScreen()))
        << c.what << ":\n" << kt::screenDump(trace.lastScreen()) << "\nbut without the fault\n"
        << kt::screenDump(unhindered.lastScreen());
    // The files must agree as well, so that a Retry that saves twice or loses a save is caught
    // even when the last screens match.
    for (const auto& [folder, plainFolder, name] :
         {std::tuple{disks.game, plain.game, "qg.dat"}, std::tuple{disks.game, plain.game, "hiscore.dat"},
          std::tuple{disks.questions, plain.questions, "CATEGORY.A"}}) {
      EXPECT_EQ(kt::readFile(folder / name), kt::readFile(plainFolder / name)) << c.what << ": " << name;
    }
  }
}

// A quiz of 78 after start-up could not read the high score of 95.
TEST(DiskError, AHighScoreThatCannotBeReadIsNeverAppendedTo) {
  struct Case {
    pc::DiskCall call;
    int error;
    const char* answer;
    int status;
    std::string highScore;      // the file at the end
  };
  const Case cases[] = {
      // Retry reads 95, which the 78 does not beat.
      {pc::DiskCall::Open, EIO, "r", 0, "95"},
      {pc::DiskCall::ListFolder, EACCES, "r", 0, "95"},
      // Fail: the score counts as 0 for the run, and the file is left as it
      // was, so that the 78 saved over it is 78, not 7800.
      {pc::DiskCall::Open, EIO, "f", 0, "78"},
      {pc::DiskCall::Status, ENOMEM, "f", 0, "78"},
      {pc::DiskCall::Read, EIO, "f", 0, "78"},
      // Abort ends the run at once.
      {pc::DiskCall::Open, EIO, "a", 2, "95"},
  };
  for (const Case& c : cases) {
    Disks disks = highScoreDisks("95");
    const bool listing = c.call == pc::DiskCall::ListFolder;
    // The listing for hiscore.dat is the game disk's second, after qg.dat's.
    const kt::FailingReads broken(c.error, 1, listing ? "game" : "hiscore.dat", c.call, listing ? 1 : 0);
    // The high score is read at start-up, so the answer to the prompt goes before the keys of the
    // quiz. After an Abort the rest of the keys is not read.
    const Trace trace = kt::run(RunConfig::forDisks(disks), std::string(c.answer) + "\n" + toTheHighScoreSave() + "Space\n");
    const std::string what = std::string(c.answer) + " errno " + std::to_string(c.error);
    ASSERT_EQ(trace.count("diskerror"), 1u) << what;
    EXPECT_EQ((*trace.all("diskerror").front())["name"].str(), "hiscore.dat") << what;
    // EIO, EACCES and ENOMEM all come out as the same DOS error.
    EXPECT_EQ((*trace.all("diskerror").front())["error"].str(), "read fault") << what;
    EXPECT_EQ(trace.exitStatus(), c.status) << what;
    EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), c.highScore) << what;
  }
}

// qg.dat there but its disk unreadable: never the first-run questions unasked.
TEST(DiskError, ASettingsFileThatCannotBeReadAsksBeforeTheFirstRunQuestions) {
  Disks disks;
  kt::makeDisks(disks, kt::monoSettings(), 40, "95");
  // With no skip given, the first listing of the game disk fails, which is the one for qg.dat; the
  // one for hiscore.dat comes second.
  const kt::FailingReads broken(EIO, 1, "game", pc::DiskCall::ListFolder);
  // The keys after the a would answer the first-run questions. If the failed listing passed for a
  // missing file, the game would take them and go on, and the status of 2 would not come.
  const Trace aborted = kt::run(RunConfig::forDisks(disks), "a\nn\na\nb\nc\nd\na\nb\n");
  EXPECT_EQ(aborted.exitStatus(), 2);
  ASSERT_EQ(aborted.count("diskerror"), 1u);
  EXPECT_EQ((*aborted.all("diskerror").front())["name"].str(), "qg.dat");
  EXPECT_EQ(screenText(aborted.lastScreen(), 1, 0, 32), "Read fault error reading drive A") << kt::screenDump(aborted.lastScreen());
  EXPECT_EQ(kt::readFile(disks.game / "qg.dat"), kt::monoSettings().text());
  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), "95");
}

}  // namespace
