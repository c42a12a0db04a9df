// DOS files: names, drives, open modes, text-mode reading and atomic saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pc/c_stdio.h"
#include "pc/dos.h"
#include "test_support.h"

namespace {

using kt::readFile;
using kt::writeFile;
namespace fs = std::filesystem;

// Names follow the 8.3 pattern, with at most one dot and something on both sides of it. The parser
// is what keeps folder separators and wildcards away from the host.
TEST(DosName, OnlyABareNameWithAnOptionalDriveIsAFileName) {
  struct Case {
    const char* text;
    char drive;
    bool valid;
  };
  // Drive 0 means that the text named none. A lower-case drive letter comes back as a capital. For
  // invalid names the drive column is not looked at.
  const Case cases[] = {
      {"qg.dat", 0, true},       {"A:qg.dat", 'A', true},   {"b:CATEGORY.B", 'B', true},
      {"hiscore.dat", 0, true},  {"README", 0, true},       {"E:qg.dat", 'E', true},
      {"/eqg.dat", 0, false},    {"..qg.dat", 0, false},    {"../qg.dat", 0, false},
      {"A:\\qg.dat", 0, false},  {"qg dat", 0, false},      {"qg.d*t", 0, false},
      {"toolongname.dat", 0, false}, {"qg.data", 0, false}, {"", 0, false},
      {"A:", 0, false},          {"qg.", 0, false},         {".dat", 0, false},
      {"a.b.c", 0, false},       {"1:qg.dat", 0, false},
  };
  for (const Case& c : cases) {
    const auto name = pc::parseDosName(c.text);
    EXPECT_EQ(name.has_value(), c.valid) << c.text;
    // A failed expectation does not stop the test, so the name is tested again before it is
    // dereferenced.
    if (name && c.valid) {
      EXPECT_EQ(name->drive, c.drive) << c.text;
    }
  }
}

// Mounts two folders of a temporary directory as drives A: and B:. The directory is declared
// before the DOS object, so it is destroyed after it and the folders exist for as long as DOS may
// use them.
class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = dir_.folder("a");
    b_ = dir_.folder("b");
    dos_.mount('A', a_);
    dos_.mount('B', b_);
  }
  // Reads to the end through getc, so the result has text-mode translation applied and may differ
  // from the bytes on the host. The file must not be null, and it is left open.
  std::string contents(pc::DosFile* file) {
    std::string text;
    // The end mark is compared while the value is still an int; narrowing it to a char first could
    // confuse it with a data byte.
    for (int c = file->getc(); c != pc::DosFile::kEnd; c = file->getc()) text += static_cast<char>(c);
    return text;
  }

  kt::TempDir dir_;
  fs::path a_, b_;
  pc::Dos dos_;
};

TEST_F(DosTest, NamesMatchWithoutRegardToCaseOnTheRightDrive) {
  writeFile(b_ / "CATEGORY.A", "bank");
  writeFile(a_ / "qg.dat", "settings");
  pc::DosFile* bank = dos_.open("B:Category.A", "r");
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(contents(bank), "bank");
  EXPECT_EQ(dos_.open("Category.A", "r"), nullptr) << "the current drive A: has no bank";
  EXPECT_NE(dos_.open("QG.DAT", "r"), nullptr);
  EXPECT_EQ(dos_.open("C:qg.dat", "r"), nullptr) << "nothing is mounted as C:";
  EXPECT_EQ(dos_.open("E:qg.dat", "r"), nullptr);
  // The current drive applies to names without a drive letter, so the name that failed above is
  // now found on B:.
  dos_.setCurrentDrive('B');
  EXPECT_NE(dos_.open("category.a", "r"), nullptr);
}

TEST_F(DosTest, PathsAndLinksNeverReachTheHost) {
  writeFile(dir_.path() / "outside.dat", "secret");
  fs::create_symlink(dir_.path() / "outside.dat", a_ / "link.dat");
  // The first three fail as names. "link.dat" is a well-formed name, so it has to be refused
  // because of what the host entry is.
  for (const char* name : {"../outside.dat", "/e", "..outside.dat", "link.dat", "A:link.dat"}) {
    EXPECT_EQ(dos_.open(name, "r"), nullptr) << name;
    EXPECT_EQ(dos_.open(name, "rw"), nullptr) << name;
  }
  // Mode "w" can create files, so here a missing target would not be enough to make the open fail.
  // The last check makes sure nothing was created outside the drive either.
  EXPECT_EQ(dos_.open("/eqg.dat", "w"), nullptr);
  EXPECT_EQ(readFile(dir_.path() / "outside.dat"), "secret");
  EXPECT_FALSE(fs::exists(dir_.path() / "eqg.dat"));
}

TEST_F(DosTest, OpenModes) {
  writeFile(a_ / "old.dat", "0123456789");
  EXPECT_EQ(dos_.open("missing.dat", "r"), nullptr);
  EXPECT_EQ(dos_.open("missing.dat", "rw"), nullptr);
  EXPECT_EQ(dos_.open("old.dat", "x"), nullptr);

  // "rw" needs an existing file and starts at offset 0, so writing two bytes replaces "01" and
  // leaves the other eight.
  pc::DosFile* rw = dos_.open("old.dat", "rw");
  ASSERT_NE(rw, nullptr);
  rw->write("ab");
  dos_.close(rw);
  EXPECT_EQ(readFile(a_ / "old.dat"), "ab23456789") << "rw replaces only what it writes";

  pc::DosFile* w = dos_.open("old.dat", "w");
  ASSERT_NE(w, nullptr);
  w->write("new");
  dos_.close(w);
  EXPECT_EQ(readFile(a_ / "old.dat"), "new") << "w truncates";

  pc::DosFile* append = dos_.open("old.dat", "a");
  // If append mode obeyed this seek, the plus sign would replace the 'n' and give "+ew".
  append->seek(0);
  append->write("+");
  dos_.close(append);
  EXPECT_EQ(readFile(a_ / "old.dat"), "new+") << "a always writes at the end";

  pc::DosFile* created = dos_.open("fresh.dat", "a");
  ASSERT_NE(created, nullptr);
  dos_.close(created);
  EXPECT_TRUE(fs::exists(a_ / "fresh.dat")) << "a creates a missing file, even when nothing is written";

  // Writing to a file opened for reading has no effect, and closing it leaves the host file as it
  // was.
  pc::DosFile* readOnly = dos_.open("old.dat", "r");
  readOnly->write("zzz");
  dos_.close(readOnly);
  EXPECT_EQ(readFile(a_ / "old.dat"), "new+");
}

TEST_F(DosTest, AReadOnlyFileCountsAsMissingForWriting) {
  writeFile(b_ / "CATEGORY.A", "bank");
  // Replaces all permissions, so no write bit is left. Saves put a new file in place by renaming,
  // which on the host depends on the folder and not on the old file's permissions; the open itself
  // therefore has to refuse.
  fs::permissions(b_ / "CATEGORY.A", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_NE(dos_.open("B:CATEGORY.A", "r"), nullptr);
  EXPECT_EQ(dos_.open("B:CATEGORY.A", "rw"), nullptr);
  EXPECT_EQ(dos_.open("B:CATEGORY.A", "w"), nullptr);
  EXPECT_EQ(dos_.open("B:CATEGORY.A", "a"), nullptr);
}

TEST_F(DosTest, TextModeReadingTurnsCrLfIntoLfAndStopsAtCtrlZ) {
  // The literal is split after \x1A because the 'a' and 'f' of "after" are hex digits and would be
  // read as part of the escape. The 20 bytes have CR LF at offset 3, a lone CR at 8 and Ctrl-Z at
  // 14.
  writeFile(a_ / "text.dat", std::string("one\r\ntwo\rthree\x1A" "after", 20));
  pc::DosFile* file = dos_.open("text.dat", "r");
  EXPECT_EQ(contents(file), "one\ntwo\rthree");
  // Offset 16 is the 'f' of "after", past the Ctrl-Z. The seek itself succeeds; it is the read
  // that reports the end.
  ASSERT_TRUE(file->seek(16));
  EXPECT_EQ(file->getc(), pc::DosFile::kEnd) << "the data ends at the Ctrl-Z, whatever lies after it";
  // Raw offset 5 is the 't' of "two". Counted in translated characters, where CR LF is one, it
  // would be the 'w'.
  ASSERT_TRUE(file->seek(5));
  EXPECT_EQ(file->getc(), 't') << "seeks use raw byte offsets";
  EXPECT_FALSE(file->seek(-1));
  EXPECT_EQ(file->getc(), 'w') << "a failed seek leaves the position";
}

TEST_F(DosTest, WritingTurnsLfIntoCrLfAndPastTheEndFillsWithZeros) {
  pc::DosFile* file = dos_.open("out.dat", "w");
  // The file is empty, so offsets 0 to 2 become the zero fill. The 'a' goes to 3, the line feed
  // becomes CR LF at 4 and 5, and 'b' goes to 6.
  file->seek(3);
  file->write("a\nb");
  dos_.close(file);
  // The length is given because the expected text starts with zero bytes, where a plain C string
  // would end.
  EXPECT_EQ(readFile(a_ / "out.dat"), std::string("\0\0\0a\r\nb", 7));
}

TEST_F(DosTest, SavesReplaceTheFileAtCloseAndLeaveNoTemporaryFiles) {
  writeFile(a_ / "qg.dat", "old");
  pc::DosFile* file = dos_.open("qg.dat", "w");
  file->write("new settings");
  EXPECT_EQ(readFile(a_ / "qg.dat"), "old") << "nothing changes until the file is closed";
  // Drops all open files without saving. The old pointer is not used again; the file is opened
  // anew below.
  dos_.abandonAll();
  EXPECT_EQ(readFile(a_ / "qg.dat"), "old") << "an abandoned file (Ctrl-Break) saves nothing";

  file = dos_.open("qg.dat", "w");
  file->write("new settings");
  EXPECT_TRUE(dos_.close(file));
  EXPECT_EQ(dos_.firstOpen(), nullptr);
  EXPECT_EQ(readFile(a_ / "qg.dat"), "new settings");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(a_)) ++entries;
  EXPECT_EQ(entries, 1u);
}

// Counts every entry, whatever its name, so a temporary file left behind is noticed without
// knowing how it is called.
std::size_t entriesIn(const fs::path& folder) {
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  return entries;
}

// Fails the save at one step after another. In each case the old contents must survive, the result
// must name the step and the error, and the file must stay open with its data so that closing it
// again can succeed.
TEST_F(DosTest, ASaveThatFailsAtAnyStepKeepsTheOldFileAndTheFileOpen) {
  const std::pair<pc::SaveStep, int> cases[] = {
      {pc::SaveStep::Create, EROFS}, {pc::SaveStep::Create, EACCES}, {pc::SaveStep::Write, ENOSPC},
      {pc::SaveStep::Write, EIO},    {pc::SaveStep::Sync, EIO},      {pc::SaveStep::Rename, EPERM},
  };
  for (const auto& [step, error] : cases) {
    // Written anew for each case, because the case before ended with "77" in the file.
    writeFile(a_ / "hiscore.dat", "42");
    pc::DosFile* file = dos_.open("hiscore.dat", "rw");
    ASSERT_NE(file, nullptr);
    file->write("77");
    {
      // The fault lasts as long as this object. The block around it ends before the second close,
      // which must run without the fault.
      const kt::FailingSaves fault(error, 1, "", step);
      const pc::SaveResult saved = dos_.close(file);
      EXPECT_FALSE(saved);
      EXPECT_EQ(saved.step, step);
      EXPECT_EQ(saved.error, error);
      EXPECT_EQ(readFile(a_ / "hiscore.dat"), "42");
      EXPECT_EQ(entriesIn(a_), 1u) << "no temporary file is left after a failure at step " << static_cast<int>(step);
      EXPECT_EQ(dos_.firstOpen(), file) << "the file stays open to be saved again";
    }
    // Uses the same pointer and writes nothing more, so the data must have been kept through the
    // failed save.
    EXPECT_TRUE(dos_.close(file)) << "once the fault clears, the same file saves";
    EXPECT_EQ(readFile(a_ / "hiscore.dat"), "77");
  }
  pc::DosFile* given_up = dos_.open("hiscore.dat", "w");
  given_up->write("00");
  {
    const kt::FailingSaves fault(ENOSPC, 1);
    EXPECT_FALSE(dos_.close(given_up));
  }
  // A file that could not be saved stays open until it is saved or discarded. Discarding drops the
  // "00" and leaves the earlier "77" on disk.
  dos_.discard(given_up);
  EXPECT_EQ(dos_.firstOpen(), nullptr);
  EXPECT_EQ(readFile(a_ / "hiscore.dat"), "77");
}

TEST_F(DosTest, ASaveIsDoneOnlyOnceItsFolderIsFlushedAfterTheRename) {
  writeFile(a_ / "hiscore.dat", "42");
  std::vector<pc::SaveStep> steps;
  std::string atFolderSync;
  // The hook is told each step and its target, and returning 0 lets the step go ahead.
  pc::setSaveFault([&](pc::SaveStep step, const fs::path& target) {
    steps.push_back(step);
    if (step == pc::SaveStep::SyncFolder) {
      EXPECT_EQ(target, a_) << "the folder is flushed, not the file";
      // Reads the file from inside the hook, at the only moment that shows whether the rename came
      // before the folder flush.
      atFolderSync = readFile(a_ / "hiscore.dat");
    }
    return 0;
  });
  pc::DosFile* file = dos_.open("hiscore.dat", "rw");
  ASSERT_NE(file, nullptr);
  file->write("77");
  EXPECT_TRUE(dos_.close(file));
  // The hook refers to local variables of this test, so it must be removed before they go out of
  // scope.
  pc::setSaveFault(nullptr);
  // The order matters: the data is flushed before the rename, so that the name does not come to
  // stand for a file whose contents are not on disk yet, and the folder is flushed last to make
  // the rename itself last.
  EXPECT_EQ(steps, (std::vector<pc::SaveStep>{pc::SaveStep::Create, pc::SaveStep::Write, pc::SaveStep::Sync,
                                              pc::SaveStep::Rename, pc::SaveStep::SyncFolder}));
  EXPECT_EQ(atFolderSync, "77") << "the new file is in place when its folder is flushed";

  // A folder that cannot be flushed fails the save, which Retry makes again.
  file = dos_.open("hiscore.dat", "rw");
  file->write("88");
  {
    // At this step the target is the folder, so the fault is set for "a" and not for the file's
    // name.
    const kt::FailingSaves fault(EIO, 1, "a", pc::SaveStep::SyncFolder);
    const pc::SaveResult saved = dos_.close(file);
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.step, pc::SaveStep::SyncFolder);
    EXPECT_EQ(saved.error, EIO);
    EXPECT_EQ(dos_.firstOpen(), file) << "the file stays open to be saved again";
    EXPECT_EQ(entriesIn(a_), 1u) << "no temporary file is left";
  }
  // What the file holds while the folder flush fails is left open; the test asks only that the
  // retry succeeds and that "88" is there afterwards.
  EXPECT_TRUE(dos_.close(file));
  EXPECT_EQ(readFile(a_ / "hiscore.dat"), "88");
}

TEST_F(DosTest, RealDisksThatRefuseASaveReportWhy) {
  // A name that is a folder on the host: DOS sees no file, and the save cannot replace it.
  fs::create_directory(a_ / "qg.dat");
  // The open succeeds because a folder does not count as an existing file. The conflict comes to
  // light only when the file is closed.
  pc::DosFile* over_folder = dos_.open("qg.dat", "w");
  ASSERT_NE(over_folder, nullptr);
  over_folder->write("settings");
  // The new data can be written beside the folder, so the save gets as far as the rename, which
  // the host refuses with EISDIR. The entry count shows that the temporary file was removed again.
  const pc::SaveResult onto_folder = dos_.close(over_folder);
  EXPECT_FALSE(onto_folder);
  EXPECT_EQ(onto_folder.step, pc::SaveStep::Rename);
  EXPECT_EQ(onto_folder.error, EISDIR);
  EXPECT_TRUE(fs::is_directory(a_ / "qg.dat"));
  EXPECT_EQ(entriesIn(a_), 1u);
  dos_.discard(over_folder);

  // The drive's folder replaced by a plain file while a file was open on it.
  pc::DosFile* orphan = dos_.open("B:hiscore.dat", "w");
  ASSERT_NE(orphan, nullptr);
  orphan->write("12");
  // This removes only an empty folder, and it works because opening with "w" has put nothing on
  // the host yet.
  fs::remove(b_);
  writeFile(b_, "not a folder");
  const pc::SaveResult no_folder = dos_.close(orphan);
  EXPECT_FALSE(no_folder);
  EXPECT_EQ(no_folder.step, pc::SaveStep::Create);
  // The folder's path now leads to a plain file, so the host cannot create anything below it and
  // the very first step fails.
  EXPECT_EQ(no_folder.error, ENOTDIR);
  EXPECT_EQ(readFile(b_), "not a folder");
}

TEST_F(DosTest, EverySpellingOfANameOpensTheSameFile) {
  // Three host files differ only in case, which needs a host file system that tells them apart. To
  // DOS they are one name, so a fixed rule has to pick: the all-capitals spelling first.
  writeFile(b_ / "Category.A", "mixed");
  writeFile(b_ / "CATEGORY.A", "upper");
  writeFile(b_ / "category.a", "lower");
  for (const char* name : {"B:Category.A", "B:CATEGORY.A", "B:category.a", "B:cATEGORY.a"}) {
    pc::DosFile* file = dos_.open(name, "r");
    ASSERT_NE(file, nullptr) << name;
    EXPECT_EQ(contents(file), "upper") << name;
  }
  fs::remove(b_ / "CATEGORY.A");
  for (const char* name : {"B:Category.A", "B:category.a"}) {
    // In byte order capitals come before small letters, so "Category.A" sorts ahead of
    // "category.a".
    EXPECT_EQ(contents(dos_.open(name, "r")), "mixed") << name << ": the spelling that sorts first";
  }
}

TEST_F(DosTest, AReadErrorOfTheHostIsAFileThatCannotBeOpened) {
  // Reading a process's own memory from its start fails with an I/O error.
  dos_.mount('C', "/proc/self");
  // Without this check a system lacking the file would fail below for the wrong reason.
  ASSERT_TRUE(dos_.find({'C', "mem"}).has_value()) << "the host file is there to be opened";
  for (const char* mode : {"r", "rw", "a", "rb"}) {
    EXPECT_EQ(dos_.open("C:mem", mode), nullptr) << mode;
    // The read failure is what tells a broken disk from a missing file, since the open returns
    // null for both. It describes the latest open: the missing file at the end of the test clears
    // it.
    ASSERT_TRUE(dos_.readFailure().has_value()) << mode;
    EXPECT_EQ(dos_.readFailure()->error, EIO);
    EXPECT_EQ(dos_.readFailure()->hostPath, fs::path("/proc/self/mem"));
  }
  EXPECT_EQ(dos_.firstOpen(), nullptr);
  EXPECT_EQ(dos_.open("C:missing", "r"), nullptr);
  EXPECT_FALSE(dos_.readFailure().has_value()) << "a missing file is no read failure";
}

TEST_F(DosTest, EveryCallThatFailsToReadAFileOrItsFolderIsAReadFailure) {
  // Each call of each kind that an open makes is failed in turn, until the
  // open makes no more of that kind; an open that fails on it is a read
  // failure of the disk, never a missing file.
  writeFile(b_ / "hiscore.dat", "95");
  for (const char* mode : {"r", "rw", "a", "rb", "w"}) {
    for (const pc::DiskCall call : {pc::DiskCall::ListFolder, pc::DiskCall::Status, pc::DiskCall::Open,
                                    pc::DiskCall::Read}) {
      for (const int error : {EIO, EACCES, ENOMEM}) {
        // A listing is made of the folder and the other calls are made on the file, so the fault
        // has to be tied to the matching name.
        const std::string name = call == pc::DiskCall::ListFolder ? "b" : "hiscore.dat";
        const std::string what = std::string(mode) + " call " + std::to_string(static_cast<int>(call)) +
                                 " errno " + std::to_string(error);
        int failedCalls = 0;
        // Counts upwards without a limit; the loop ends when an open gets through without meeting
        // the fault. If an open made two status calls, rounds 0 and 1 would fail, round 2 would
        // succeed, and the count of failed calls would be 2.
        for (int nth = 0;; ++nth) {
          // Made anew in each round: it lets the first nth matching calls pass and fails the next
          // one.
          const kt::FailingReads broken(error, 1, name, call, nth);
          pc::DosFile* file = dos_.open("B:hiscore.dat", mode);
          // No failure means that the open made no more than nth calls of this kind, so it ran
          // undisturbed and must have succeeded.
          if (broken.failures() == 0) {
            EXPECT_NE(file, nullptr) << what << ": no fault, no failure";
            // Discarded and not closed, so that modes which write do not save anything over the
            // "95" checked at the end.
            dos_.discard(file);
            break;
          }
          ++failedCalls;
          EXPECT_EQ(file, nullptr) << what << " at call " << nth;
          ASSERT_TRUE(dos_.readFailure().has_value()) << what << " at call " << nth;
          EXPECT_EQ(dos_.readFailure()->error, error) << what;
          EXPECT_EQ(dos_.readFailure()->drive, 'B') << what;
          EXPECT_EQ(dos_.readFailure()->name, "hiscore.dat") << what;
          // The failure names the host path that could not be read, which is the folder itself for
          // a listing. The DOS drive and name stay those of the file asked for.
          EXPECT_EQ(dos_.readFailure()->hostPath, call == pc::DiskCall::ListFolder ? b_ : b_ / "hiscore.dat") << what;
          ASSERT_TRUE(dos_.lastOpenFailure().has_value());
          EXPECT_EQ(dos_.lastOpenFailure()->cause, pc::OpenFailure::Cause::ReadError) << what;
        }
        // "w" never reads the old file; every other mode makes each call at least once.
        const bool reads = std::string(mode) != "w" || call == pc::DiskCall::ListFolder || call == pc::DiskCall::Status;
        // Guards against a test that passes without testing: if a mode made no call of a kind it
        // should make, the loop would end at once with no failure counted.
        EXPECT_EQ(failedCalls > 0, reads) << what;
      }
    }
  }
  EXPECT_EQ(readFile(b_ / "hiscore.dat"), "95");
  EXPECT_EQ(dos_.firstOpen(), nullptr);
}

// The counterpart of the test above. The same calls fail, but with errors that say the file or
// folder is not there, and these must not be reported as a fault of the disk.
TEST_F(DosTest, OnlyNothingThereIsAMissingFile) {
  writeFile(b_ / "hiscore.dat", "95");
  struct Case {
    pc::DiskCall call;
    int error;
    pc::OpenFailure::Cause cause;
    // Number of matching calls that succeed before the fault strikes. With 1, the first status
    // call passes and the second one fails.
    int skip = 0;
  };
  const Case cases[] = {
      {pc::DiskCall::ListFolder, ENOENT, pc::OpenFailure::Cause::Missing},  // the folder went away
      {pc::DiskCall::ListFolder, ENOTDIR, pc::OpenFailure::Cause::Missing},
      {pc::DiskCall::Open, ENOENT, pc::OpenFailure::Cause::Missing},  // the file went since the folder was read
      {pc::DiskCall::Open, ELOOP, pc::OpenFailure::Cause::NotAFile},  // and a link took its place
      // Gone between the listing and the status that "rw" takes to see whether it may write.
      {pc::DiskCall::Status, ENOENT, pc::OpenFailure::Cause::Missing, 1},
  };
  for (const Case& c : cases) {
    const kt::FailingReads gone(c.error, 1, c.call == pc::DiskCall::ListFolder ? "b" : "hiscore.dat", c.call, c.skip);
    EXPECT_EQ(dos_.open("B:hiscore.dat", "rw"), nullptr) << c.error;
    EXPECT_FALSE(dos_.readFailure().has_value()) << c.error;
    ASSERT_TRUE(dos_.lastOpenFailure().has_value());
    EXPECT_EQ(dos_.lastOpenFailure()->cause, c.cause) << c.error;
  }
}

TEST_F(DosTest, SwappingExchangesTheDisksInAAndB) {
  writeFile(b_ / "CATEGORY.A", "bank");
  EXPECT_EQ(dos_.open("A:CATEGORY.A", "r"), nullptr);
  // Exchanges what the two letters stand for; the host folders stay where they are. The bank
  // written to folder b is then found under A:.
  dos_.swapDrives('A', 'B');
  EXPECT_NE(dos_.open("A:CATEGORY.A", "r"), nullptr);
}

class CStdioTest : public DosTest {
 protected:
  // Writes the bytes to the host unchanged, so CR LF in the input goes through text-mode
  // translation when it is read. Each call replaces the same file and returns a newly opened one.
  pc::DosFile* fileWith(std::string_view bytes) {
    writeFile(a_ / "in.dat", bytes);
    return dos_.open("in.dat", "r");
  }
};

TEST_F(CStdioTest, SignedConversionsTakeBlanksSignAndDigitsWithinTheWidth) {
  struct Case {
    const char* input;
    int width;
    std::optional<std::int32_t> value;
    int next;  // the character read next, or -1
  };
  // Width 0 sets no limit, and a sign counts towards the width. "100" with width 2 gives 10 and
  // leaves the last '0' unread. A lone "-" is used up without giving a value, while the 'x' of
  // "x1" stays to be read. 4294967297 is 2 to the power 32 plus 1 and wraps to 1.
  const Case cases[] = {
      {"  \t\n42x", 0, 42, 'x'},  {"100", 2, 10, '0'},  {"-7", 2, -7, -1},
      {"+5", 0, 5, -1},          {"-", 1, {}, -1},      {"x1", 0, {}, 'x'},
      {"", 0, {}, -1},           {"0000003090", 10, 3090, -1},
      {"4294967297", 0, 1, -1},  {"07", 2, 7, -1},
  };
  for (const Case& c : cases) {
    pc::DosFile* file = fileWith(c.input);
    EXPECT_EQ(pc::scanSigned(*file, c.width), c.value) << c.input;
    // Checks that the conversion took no character too many, since the next conversion starts
    // where this one stopped.
    EXPECT_EQ(file->getc(), c.next) << c.input;
  }
}

TEST_F(CStdioTest, UnsignedAndWordConversions) {
  // Width 3 first takes "-01", which is -1 and wraps to 0xFFFFFFFF, then "097", read as decimal in
  // spite of the leading zero. The word conversion skips the blank and takes two characters at a
  // time.
  pc::DosFile* file = fileWith("-01097 A:B:");
  EXPECT_EQ(pc::scanUnsigned(*file, 3), 0xFFFFFFFFu) << "a minus sign negates, as C does";
  EXPECT_EQ(pc::scanUnsigned(*file, 3), 97u);
  EXPECT_EQ(pc::scanWord(*file, 2), "A:");
  EXPECT_EQ(pc::scanWord(*file, 2), "B:");
  EXPECT_FALSE(pc::scanWord(*file, 2).has_value());
}

TEST_F(CStdioTest, ReadLineStopsAtTheLimitOrAfterALineFeed) {
  pc::DosFile* file = fileWith("abc\r\ndefgh");
  EXPECT_EQ(pc::readLine(*file, 10), "abc\n");
  // The limit counts the characters returned, so 3 gives three of them, unlike fgets, which keeps
  // one place for the closing zero. The rest of the line is left for the next call.
  EXPECT_EQ(pc::readLine(*file, 3), "def");
  EXPECT_EQ(pc::readLine(*file, 10), "gh");
  // At the end of the file the result is an empty string. An empty line in the file would still
  // give its line feed, so the two can be told apart.
  EXPECT_EQ(pc::readLine(*file, 10), "");
}

TEST_F(DosTest, EachSaveOfAWrittenFileIsReportedWithWhetherItWasMade) {
  std::vector<std::pair<fs::path, bool>> saves;
  // The listener refers to the local list, and is called when a file is closed.
  dos_.setSaveListener([&saves](const fs::path& path, bool saved) { saves.emplace_back(path, saved); });
  writeFile(a_ / "qg.dat", "settings");
  dos_.close(dos_.open("qg.dat", "r"));
  EXPECT_TRUE(saves.empty()) << "a file only read is not saved";

  pc::DosFile* settings = dos_.open("QG.DAT", "w");
  settings->write("new");
  dos_.close(settings);
  ASSERT_EQ(saves.size(), 1u);
  // The path is the host's own spelling, "qg.dat", although the file was opened as "QG.DAT".
  EXPECT_EQ(saves[0], std::make_pair(a_ / "qg.dat", true));

  pc::DosFile* bank = dos_.open("B:CATEGORY.A", "a");
  bank->write("x");
  // The folder goes after the open and before the close, so the save is attempted and fails. It
  // must still be reported, with false.
  fs::remove_all(b_);  // the disk went away before the save
  dos_.close(bank);
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_EQ(saves[1], std::make_pair(b_ / "CATEGORY.A", false));
}

}  // namespace
