// A whole game through the script host: the quiz, its score and rank, the
// after-quiz menu and the end.
#include <gtest/gtest.h>

#include "scenario_support.h"

namespace {

using kt::Disks;
using kt::RunConfig;
using kt::screenAttribute;
using kt::screenText;
using kt::Trace;

// The 1 picks the first category. No disk prompt comes between, because these disks use separate
// game and question drives.
constexpr const char* kToLevelChoice = "Space\nSpace\nn\n1\n";

// highScore is the literal content of hiscore.dat, two digits as the game stores them. Sound is
// off by default, which also shortens the time a step takes.
Disks standardDisks(const std::string& highScore = "00", int sound = 0) {
  Disks disks;
  kt::SettingsText settings = kt::monoSettings();
  settings.sound = sound;
  kt::makeDisks(disks, settings, 40, highScore);
  return disks;
}

// The screen that waited for the key that ended quiz question `question`.
const kt::Value& screenAfterQuestion(const Trace& trace, int question) {
  // The waits: title, notice, instructions, category, level, ready, then one per question.
  return *trace.all("screen").at(6 + static_cast<std::size_t>(question));
}

TEST(Quiz, ScoreAndRankByLevelWhenEveryAnswerComesAtTheFirstStep) {
  struct Case {
    const char* level;
    int tickCount;
    const char* score;
    const char* firstLine;
    const char* secondLine;
  };
  // Each level has its own step length, so tickCount must match the level for the answers to land
  // in the first step. The same step then scores 78, 98 or 99.
  const Case cases[] = {
      {"n", 4000, "78", "    That ranks you as Very Good.    ", ""},
      {"i", 3000, "98", "  You are a true Master of Kwizzo.  ", "  (not to mention a speed reader).  "},
      {"e", 2000, "99", "  You are a true Master of Kwizzo.  ", "  (not to mention a speed reader).  "},
  };
  for (const Case& c : cases) {
    Disks disks = standardDisks();
    const std::string keys = std::string(kToLevelChoice) + c.level + "\nSpace\n" +
                             kt::quizAtStep(1, 0, c.tickCount) + "Space\n";
    const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
    EXPECT_EQ(trace.standardOutput(), c.score) << c.level;
    const auto screens = trace.all("screen");
    // The last key, Space, leaves the score screen, so that screen is second from the end and the
    // menu is last.
    const kt::Value& scoreScreen = **(screens.end() - 2);
    EXPECT_EQ(screenText(scoreScreen, 10, 20, 26), std::string("        Your Score was: ") + c.score);
    EXPECT_EQ(screenText(scoreScreen, 12, 20, 36), c.firstLine);
    // An empty secondLine stands for a blank row: its first character is the terminator, so 36
    // spaces are expected instead.
    EXPECT_EQ(screenText(scoreScreen, 13, 20, 36), *c.secondLine ? c.secondLine : std::string(36, ' '));
    // 0x87 is the normal attribute 7 with the blink bit 0x80 added.
    EXPECT_EQ(screenAttribute(scoreScreen, 2, 2), 0x87) << "the frame blinks while the score shows";
    // The counter has three digits and the score two, so 78 reads as 078. The disks start at 00,
    // which makes each of these scores a new high.
    EXPECT_EQ(screenText(scoreScreen, 22, 64, 3), std::string("0") + c.score) << "the spin ends on the new high score";
    const kt::Value& menu = trace.lastScreen();
    EXPECT_EQ(screenText(menu, 10, 22, 36), "Spacebar to continue this category, ");
    EXPECT_EQ(screenText(menu, 13, 22, 36), "       or End to Quit Game.         ");
    EXPECT_EQ(screenAttribute(menu, 2, 2), 7) << "the blinking stops";
  }
}

TEST(Quiz, AQuizLeftToRunOutScoresZeroBelowNovice) {
  Disks disks = standardDisks();
  // Step 0 lets the questions run out without an answer.
  const std::string keys = std::string(kToLevelChoice) + "n\nSpace\n" + kt::quizAtStep(0) + "Space\n";
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  EXPECT_EQ(trace.standardOutput(), "0");
  const kt::Value& scoreScreen = **(trace.all("screen").end() - 2);
  EXPECT_EQ(screenText(scoreScreen, 12, 20, 36), std::string(36, ' '));
  // The rank below Novice goes on the second line and leaves the first blank, unlike the ranks of
  // the scoring levels.
  EXPECT_EQ(screenText(scoreScreen, 13, 20, 36), "    That ranks you below Novice.    ");
  const kt::Value& afterFirst = screenAfterQuestion(trace, 0);
  EXPECT_EQ(screenText(afterFirst, 22, 21, 3), "000");
  // The question began when its key came; its reading pause and 99 silent steps followed.
  const double began = (*trace.all("key")[5])["t"].number();
  // The expected time is 712.5 + 10395 = 11107.5, and the counter has then run down to 000.
  EXPECT_DOUBLE_EQ(afterFirst["t"].number() - began, 712.5 + 99 * 105);
}

TEST(Quiz, QuestionAnswersAndTheBlinkingMarker) {
  Disks disks = standardDisks();
  // The first question is answered at step 1 and the second at step 3. The counter shows 100 minus
  // the step, hence 099 and 097 below.
  const std::string keys = std::string(kToLevelChoice) + "n\nSpace\n" + kt::quizKeys({1, 3});
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  const kt::Value& first = screenAfterQuestion(trace, 0);
  EXPECT_EQ(screenText(first, 6, 23, 36), kt::padded("Question 1-0", 36));
  EXPECT_EQ(screenText(first, 7, 23, 36), kt::padded("second line 0", 36));
  // The arrow fills columns 24 to 26 and the answer starts at column 28. Only the arrow blinks, so
  // the attribute is checked on both sides of that border.
  EXPECT_EQ(screenText(first, 10, 24, 27), "--►  A) Answer A of 0      ");
  EXPECT_EQ(screenText(first, 16, 28, 23), " D) Answer D of 0      ");
  EXPECT_EQ(screenAttribute(first, 10, 24), 0x87);
  EXPECT_EQ(screenAttribute(first, 10, 26), 0x87);
  EXPECT_EQ(screenAttribute(first, 10, 28), 7);
  EXPECT_EQ(screenText(first, 22, 21, 3), "099");
  const kt::Value& second = screenAfterQuestion(trace, 1);
  // Answers stand two rows apart from row 10, so A's marker was on row 10 and B's is on row 12.
  // Both rows are checked, because a new mark must not leave the old one standing.
  EXPECT_EQ(screenText(second, 10, 24, 4), "    ") << "the last marker is erased";
  EXPECT_EQ(screenText(second, 12, 24, 4), "--► ") << "B is marked";
  EXPECT_EQ(screenText(second, 22, 21, 3), "097");
}

TEST(Quiz, AKeyWaitingAfterTheAnswerIsThrownAway) {
  Disks disks = standardDisks();
  // Two quick a's answer the first question; the second must not start the next one.
  const std::string keys = std::string(kToLevelChoice) + "n\nSpace\n" + kt::answerAtStep(1, "a") +
                           "+0.5 a\nSpace\n";
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  // If the second a were still buffered it would count as the key that leaves the marked question,
  // and the later Space would fall into the next one.
  const kt::Value& afterFirst = screenAfterQuestion(trace, 0);
  EXPECT_EQ(screenText(afterFirst, 10, 24, 3), "--►") << "the game waited after marking";
  EXPECT_EQ(screenText(afterFirst, 6, 23, 12), "Question 1-0");
  EXPECT_EQ(screenText(trace.lastScreen(), 6, 23, 12), "Question 1-1");
}

TEST(Quiz, KeysBeyondTheFifteenTheBufferHoldsAreLost) {
  Disks disks = standardDisks();
  std::string keys = std::string(kToLevelChoice) + "n\nSpace\n";
  for (int i = 0; i < 17; ++i) keys += "+0 x\n";  // typed at once while the question is read
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  const auto typed = trace.all("key");
  // Six keys reach the quiz and seventeen follow. With room for fifteen, 17 - 15 = 2 must be lost.
  ASSERT_EQ(typed.size(), 6u + 17u);
  int lost = 0;
  // Only a lost key carries the field, so has() is asked before the value is read.
  for (const kt::Value* key : typed) lost += key->has("lost") && (*key)["lost"].boolean();
  EXPECT_EQ(lost, 2);
  EXPECT_TRUE((*typed.back()).has("lost"));
  // Index 6 + 14 is the fifteenth key typed during the quiz, the last one that fits.
  EXPECT_FALSE((*typed[6 + 14]).has("lost")) << "the fifteenth key still found room";
}

TEST(Quiz, CtrlEndDuringTheThirdQuestionEndsTheGameWithoutAScore) {
  // Two questions are answered before Ctrl-End arrives in the third. Leaving this way prints no
  // score and keeps hiscore.dat at 00.
  Disks disks = standardDisks();
  const std::string keys = std::string(kToLevelChoice) + "n\nSpace\n" + kt::quizKeys({1, 1}) +
                           kt::answerAtStep(2, "Ctrl-End") + "Space\n";
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  EXPECT_EQ(trace.exitStatus(), 0);
  EXPECT_EQ(trace.standardOutput(), "");
  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), "00");
  EXPECT_EQ(trace.count("sweep"), 0u);
  EXPECT_EQ(screenText(trace.lastScreen(), 0, 0, 10), std::string(10, ' ')) << "the cleared text screen";
}

TEST(Quiz, AtTheLevelChoiceEndIsRefusedAndCtrlEndQuits) {
  // Sound is on so that each refusal can be counted as a sweep: one for End and one for x, while
  // Ctrl-End is accepted.
  Disks disks = standardDisks("00", 1);
  const Trace trace = kt::run(RunConfig::forDisks(disks), std::string(kToLevelChoice) + "End\nx\nCtrl-End\n");
  EXPECT_EQ(trace.count("sweep"), 2u);
  EXPECT_EQ(trace.exitStatus(), 0);
}

TEST(Menu, SpaceContinuesWithTheNextTwentyQuestionsOfTheBank) {
  Disks disks = standardDisks();
  const std::string keys = std::string(kToLevelChoice) + "n\nSpace\n" + kt::quizAtStep(1) + "Space\n" +
                           "x\nF1\nSpace\n" + "i\nSpace\n";
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  // Questions are numbered from 0, so the second quiz opens with number 20.
  EXPECT_EQ(screenText(trace.lastScreen(), 6, 23, 13), "Question 1-20");
  // The position is 30 + 40 * 153 = 6150 although no question of the second quiz has been
  // answered: it moves past all twenty when they are taken, not as they are played.
  EXPECT_EQ(kt::readFile(disks.questions / "CATEGORY.A").substr(20, 10), "0000006150");
  EXPECT_EQ(trace.count("sweep"), 0u) << "the menu ignores other keys silently";
}

TEST(Menu, EscChoosesACategoryAgainAndItsBankContinues) {
  Disks disks = standardDisks();
  const std::string keys = std::string(kToLevelChoice) + "n\nSpace\n" + kt::quizAtStep(1) + "Space\n" +
                           "Esc\n1\nn\nSpace\n";
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  const auto screens = trace.all("screen");
  // The last four waits are the category list, the level choice, the ready screen and the first
  // question.
  const kt::Value& list = **(screens.end() - 4);
  EXPECT_EQ(screenText(list, 8, 25, 31), "Select a Category (1 through 4)");
  EXPECT_EQ(screenText(list, 12, 29, 13), "2) Fixture B ");
  const kt::Value& level = **(screens.end() - 3);
  EXPECT_EQ(screenText(level, 10, 20, 41), std::string(41, ' ')) << "the list is erased";
  EXPECT_EQ(screenText(level, 9, 22, 36), "      Select the level of play:     ");
  // Number 20 rather than 0 shows that choosing the category anew takes up the position stored in
  // its bank.
  EXPECT_EQ(screenText(trace.lastScreen(), 6, 23, 13), "Question 1-20");
}

TEST(Menu, ReconfigureSavesTheSettingsOnTheGameDiskAndChoosesACategory) {
  Disks disks = standardDisks();
  const std::string keys = std::string(kToLevelChoice) + "n\nSpace\n" + kt::quizAtStep(1) + "Space\n" +
                           "r\ny\n1\n2\n3\n4\na\nb\ny\n3\n";
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  EXPECT_EQ((*trace.all("open").back())["name"].str(), "B:CATEGORY.C");
  bool saved = false;
  for (const kt::Value* open : trace.all("open")) {
    // The save from this menu names the game drive and opens the file for reading and writing,
    // unlike the start-up read of the bare name, so the mode and the name together identify it.
    saved = saved || ((*open)["name"].str() == "A:qg.dat" && (*open)["mode"].str() == "rw" && (*open)["ok"].boolean());
  }
  EXPECT_TRUE(saved);
  // Each answer key is stored as a three-digit character code, 049 to 052 for 1 to 4. Then come
  // four flag digits, the last of them sound, and the two drives.
  EXPECT_EQ(kt::readFile(disks.game / "qg.dat"), "0490500510521001A:B:");
  EXPECT_EQ(screenText(trace.lastScreen(), 9, 22, 36), "      Select the level of play:     ");
}

TEST(Ending, ANewHighScoreWithSeparateDrivesIsCongratulatedAndSaved) {
  // The old high score of 50 lies below the 78 this quiz earns, so the ending must congratulate
  // and save.
  Disks disks = standardDisks("50", 1);
  std::string keys = std::string(kToLevelChoice) + "n\nSpace\n";
  // Sound on: each step is the busy-wait of 4000 counts and the 50-unit tick.
  for (std::size_t i = 0; i < 20; ++i) keys += "+772.5 " + kt::rightKey(i) + "\nSpace\n";
  // Space leaves the score, End leaves the menu, and the last Space answers the farewell on the
  // congratulations screen.
  keys += "Space\nEnd\nSpace\n";
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  ASSERT_EQ(trace.standardOutput(), "78");
  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), "78");
  EXPECT_EQ(trace.exitStatus(), 0);
  const auto screens = trace.all("screen");
  const kt::Value& congratulations = **(screens.end() - 2);
  EXPECT_EQ(screenText(congratulations, 4, 20, 36), "          CONGRATULATIONS!          ");
  EXPECT_EQ(screenText(congratulations, 6, 20, 36), "      You set a new high score!     ");
  EXPECT_EQ(screenText(congratulations, 10, 20, 36), std::string(36, ' ')) << "no disk to insert";
  EXPECT_EQ(screenText(congratulations, 12, 20, 36), "    Hit any key now to leave game   ");
  // The high score counter already shows the new value while the farewell waits.
  EXPECT_EQ(screenText(congratulations, 22, 64, 3), "078");
  const kt::Value& end = trace.lastScreen();
  EXPECT_EQ(screenText(end, 0, 0, 80), std::string(80, ' '));
  EXPECT_EQ(screenAttribute(end, 0, 0), 0x0F) << "the screen is cleared with attribute 0x0F";
}

TEST(Ending, AScoreThatOnlyEqualsTheHighScoreIsNotNew) {
  Disks disks = standardDisks("78");
  // No key follows End, since without a new high score the game exits straight from the menu.
  const std::string keys =
      std::string(kToLevelChoice) + "n\nSpace\n" + kt::quizAtStep(1) + "Space\nEnd\n";
  const Trace trace = kt::run(RunConfig::forDisks(disks), keys);
  EXPECT_EQ(trace.standardOutput(), "78");
  EXPECT_EQ(trace.exitStatus(), 0);
  // Start-up reads the bare name hiscore.dat; only saving a new score puts the drive in front.
  // Finding no open of A:hiscore.dat therefore proves that no save was tried.
  for (const kt::Value* open : trace.all("open")) EXPECT_NE((*open)["name"].str(), "A:hiscore.dat");
}

}  // namespace
