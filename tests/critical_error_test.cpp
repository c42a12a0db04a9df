// DOS's critical-error prompt when a save fails: what it shows, the keys it
// takes, what each answer does, and the screen it leaves behind.
#include <cerrno>

#include "game_fixture.h"
#include "graphics/gfx_library.h"
#include "pc/atomic_save.h"
#include "pc/critical_error.h"
#include "pc/dos_services.h"
#include "pc/screen.h"
#include "pc/xt_keyboard.h"
#include "text/text_console.h"
#include "text/text_helpers.h"

namespace {

using Choice = pc::DiskError::Choice;

using kt::FailingSaves;

// Every letter gets the same scan code byte, 13, so the tests rely on the prompt judging the
// character in the low byte: 'a' becomes 0x1361. The cast to unsigned char keeps a negative char
// from spreading into the high byte.
std::uint16_t letter(char c) { return static_cast<std::uint16_t>(0x1300 | static_cast<unsigned char>(c)); }

// Mounts a temporary folder holding a score of 42 as drive A, then lets a save of 77 fail while
// scripted keys answer the prompt. The content of the file afterwards tells whether the save went
// through, and the copy of video memory in before_ tells whether the prompt was taken away again.
class CriticalErrorTest : public kt::GameTest {
 protected:
  CriticalErrorTest() {
    disk_ = dir_.folder("a");
    kt::writeFile(disk_ / "hiscore.dat", "42");
    config.drives[0] = disk_;
  }
  // Saves "77" over hiscore.dat on a screen with text on it, the cursor at `row`.
  pc::RunResult saveOnTextScreen(int row, bool& closed) {
    return inProgram([&, row] {
      // Gives each row its own text, so a row that was overwritten or scrolled can be told from
      // its neighbours.
      for (int r = 0; r < 25; ++r) kwizzo::printAt(r, 0, 0, "row " + std::to_string(r) + " of the game", 7);
      kwizzo::setCursor(static_cast<std::uint8_t>(row), 30, 0);
      // Copied after the text is drawn and before the file is opened, so a later comparison covers
      // everything the prompt did to the screen.
      before_ = machine().monoAdapter().memory();
      pc::DosFile* file = pc::dosOpen("A:hiscore.dat", "rw");
      file->write("77");
      // The outcome of the save is reported by the close. When the player aborts, the program ends
      // inside this call and the caller's variable keeps its old value, so the tests that check it
      // start it at the opposite of what they expect.
      closed = pc::dosClose(file);
    });
  }
  std::string shownRow(const pc::Screen& s, int r, int column = 0, int cells = 80) {
    std::string out;
    // Also stops at the screen's own width, so the default of 80 cells works on a narrower
    // graphics screen.
    for (int c = column; c < column + cells && c < s.columns; ++c) out += static_cast<char>(s.character(r, c));
    return out;
  }

  kt::TempDir dir_;
  kt::fs::path disk_;
  std::vector<std::uint8_t> before_;
};

TEST_F(CriticalErrorTest, RetryAfterTheFaultClearsSavesAndPutsTheScreenBack) {
  // One failure only, so the attempt after Retry succeeds.
  const FailingSaves full(ENOSPC, 1);
  host.keys = {letter('x'), 0x011B, letter('r')};
  bool closed = false;
  const pc::RunResult result = saveOnTextScreen(5, closed);
  EXPECT_FALSE(result.programEnded && result.status != 0);
  EXPECT_TRUE(closed);
  EXPECT_EQ(kt::readFile(disk_ / "hiscore.dat"), "77");
  ASSERT_EQ(host.screensAtWaits.size(), 3u) << "x and Esc are ignored";
  // The first wait, before any key was taken: the cursor was on row 5, so the message is on row 6
  // and the question on row 7.
  const pc::Screen& prompt = host.screensAtWaits.front();
  EXPECT_EQ(shownRow(prompt, 5), "row 5 of the game" + std::string(63, ' ')) << "CR LF first: the line stays";
  EXPECT_EQ(kt::trimmed(shownRow(prompt, 6)), "Write fault error writing drive A");
  EXPECT_EQ(kt::trimmed(shownRow(prompt, 7)), "Abort, Retry, Fail?") << "over what was there";
  EXPECT_EQ(prompt.cursorRow, 7);
  // The question is 19 characters long, so the cursor stands directly behind it.
  EXPECT_EQ(prompt.cursorColumn, 19);
  EXPECT_EQ(machine().monoAdapter().memory(), before_) << "the screen is as it was before the prompt";
  // The cursor is checked apart from the video memory, because the prompt moves it too.
  EXPECT_EQ(machine().video().cursor(0).row, 5);
  EXPECT_EQ(machine().video().cursor(0).column, 30);
  ASSERT_EQ(host.diskErrors.size(), 1u);
  const pc::DiskError& error = host.diskErrors.front();
  EXPECT_EQ(error.drive, 'A');
  EXPECT_EQ(error.name, "hiscore.dat");
  EXPECT_EQ(error.hostPath, disk_ / "hiscore.dat");
  EXPECT_EQ(error.errorNumber, ENOSPC);
  EXPECT_EQ(error.cause, "No space left on device");
  EXPECT_EQ(error.kind, pc::DiskError::Kind::WriteFault);
  EXPECT_EQ(error.choice, Choice::Retry);
  EXPECT_EQ(pc::describeDiskError(error),
            "could not save A:hiscore.dat (" + (disk_ / "hiscore.dat").string() +
                "): No space left on device; DOS showed \"Write fault error writing drive A\" and the player chose Retry");
}

TEST_F(CriticalErrorTest, EachFailureAsksAgainAndFailGivesTheProgramTheFailure) {
  // Far more failures than there are answers, so the fault is still there after Retry and the
  // second prompt must come.
  const FailingSaves readOnly(EROFS, 100);
  host.keys = {letter('R'), letter('f')};
  bool closed = true;
  saveOnTextScreen(24, closed);  // at the bottom the prompt scrolls the screen
  EXPECT_FALSE(closed);
  EXPECT_EQ(kt::readFile(disk_ / "hiscore.dat"), "42") << "the old file stays";
  EXPECT_EQ(machine().dos().firstOpen(), nullptr) << "the file is given up";
  ASSERT_EQ(host.diskErrors.size(), 2u);
  EXPECT_EQ(host.diskErrors[0].choice, Choice::Retry);
  EXPECT_EQ(host.diskErrors[1].choice, Choice::Fail);
  EXPECT_EQ(host.diskErrors[1].kind, pc::DiskError::Kind::WriteProtect);
  const pc::Screen& prompt = host.screensAtWaits.front();
  // Starting on the bottom row, the message and the question each push the screen up one line, so
  // row 23 moves to row 21. Only 17 cells are compared, which cuts the final e.
  EXPECT_EQ(shownRow(prompt, 21, 0, 17), "row 23 of the gam") << "scrolled up by two rows";
  EXPECT_EQ(kt::trimmed(shownRow(prompt, 23)), "Write protect error writing drive A");
  EXPECT_EQ(kt::trimmed(shownRow(prompt, 24)), "Abort, Retry, Fail?");
  EXPECT_EQ(machine().monoAdapter().memory(), before_) << "the scroll is undone too";
}

TEST_F(CriticalErrorTest, AbortAndCtrlBreakEndTheProgramWithTheAbortStatus) {
  for (const std::uint16_t answer : {letter('a'), letter('A'), pc::kCtrlBreakWord}) {
    // Made anew for each answer, and its failures outlast the single attempt, so the old score of
    // 42 is still there for the next round.
    const FailingSaves broken(EIO, 100);
    host.keys = {answer};
    host.diskErrors.clear();
    bool closed = true;
    const pc::RunResult result = saveOnTextScreen(3, closed);
    EXPECT_TRUE(result.programEnded);
    EXPECT_EQ(result.status, pc::kCriticalErrorAbortStatus);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(kt::readFile(disk_ / "hiscore.dat"), "42");
    ASSERT_EQ(host.diskErrors.size(), 1u);
    EXPECT_EQ(host.diskErrors.front().choice, Choice::Abort);
    // A letter is echoed as typed, in its own case, while Ctrl-Break shows as ^C.
    const std::string echo = answer == pc::kCtrlBreakWord ? "^C" : std::string(1, static_cast<char>(answer & 0xFF));
    // Unlike Retry and Fail, Abort does not put the screen back: with the cursor on row 3 the
    // question remains on row 5, and row 6 keeps the game's text.
    EXPECT_EQ(kt::trimmed(row(5)), "Abort, Retry, Fail?" + echo) << "the answer stays on the screen";
    EXPECT_EQ(kt::trimmed(row(6)), "row 6 of the game") << "and the line after it";
    EXPECT_EQ(machine().dos().firstOpen(), nullptr);
  }
}

TEST_F(CriticalErrorTest, AFileTheHostCannotReadAsksTooAndFailIsAFailedOpen) {
  // Reading a process's own memory from its start fails with an I/O error.
  config.drives[2] = "/proc/self";
  host.keys = {letter('r'), letter('F')};
  pc::DosFile* file = nullptr;
  inProgram([&] { file = pc::dosOpen("C:mem", "r"); });
  EXPECT_EQ(file, nullptr);
  // Two errors are reported for a single open, because Retry repeats the read inside the same call
  // and the program sees only the final failure.
  ASSERT_EQ(host.diskErrors.size(), 2u) << "asked again after Retry";
  const pc::DiskError& error = host.diskErrors.back();
  EXPECT_EQ(error.kind, pc::DiskError::Kind::ReadFault);
  EXPECT_EQ(error.drive, 'C');
  EXPECT_EQ(error.name, "mem");
  EXPECT_EQ(error.errorNumber, EIO);
  EXPECT_EQ(error.choice, Choice::Fail);
  EXPECT_EQ(kt::trimmed(shownRow(host.screensAtWaits.front(), 1)), "Read fault error reading drive C");
  EXPECT_EQ(host.opens, (std::vector<std::string>{"C:mem r failed"})) << "one open, as the program made it";
  // The first 28 characters end at the slash after proc, so the rest of the host path is left
  // open.
  EXPECT_EQ(pc::describeDiskError(error).substr(0, 28), "could not read C:mem (/proc/");
}

TEST_F(CriticalErrorTest, OnTheGraphicsScreenThePromptIsDrawnInPixelsAndTakenAway) {
  config.monoAdapter = false;
  const FailingSaves full(ENOSPC, 1);
  host.keys = {letter('r')};
  inProgram([&] {
    kwizzo::gfxInit(0);
    kwizzo::gfxSetColour(2);
    // Fills the screen with colour 2 and draws in colour 1, so the memory comparison would notice
    // pixels that were merely blanked instead of restored.
    kwizzo::gfxClear();
    kwizzo::gfxSetColour(1);
    kwizzo::gfxRectangle(5, 5, 300, 190);
    before_ = machine().colourAdapter().memory();
    // No drive is named here, and the prompt must still say drive A.
    pc::DosFile* file = pc::dosOpen("hiscore.dat", "w");
    file->write("77");
    pc::dosClose(file);
  });
  ASSERT_EQ(host.screensAtWaits.size(), 1u);
  const pc::Screen& prompt = host.screensAtWaits.front();
  ASSERT_TRUE(prompt.graphics);
  EXPECT_EQ(shownRow(prompt, 1, 0, 33), "Write fault error writing drive A");
  EXPECT_EQ(shownRow(prompt, 2, 0, 19), "Abort, Retry, Fail?");
  // The screen is 40 columns wide, so cell 40 is the first cell of row 1, the W of the message.
  EXPECT_EQ(prompt.foregrounds[40], 3) << "colour 3 ...";
  EXPECT_EQ(prompt.backgrounds[40], 0) << "... on colour 0";
  EXPECT_EQ(machine().colourAdapter().memory(), before_);
  EXPECT_EQ(kt::readFile(disk_ / "hiscore.dat"), "77");
}

}  // namespace
