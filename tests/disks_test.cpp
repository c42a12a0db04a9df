// The player's disks: made once from the bundled ones, repaired, locked for a
// run, cleared of what a killed save left; and the script host's own copies.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "host/disks.h"
#include "scenario_support.h"

namespace {

namespace fs = std::filesystem;

// A bundled disk of three files.
fs::path bundledFixture(const kt::TempDir& dir) {
  const fs::path bundle = dir.folder("bundle");
  kt::writeFile(bundle / "qg.fnt", std::string(3000, 'f'));
  kt::writeFile(bundle / "hiscore.dat", "00");
  kt::writeFile(bundle / "FONTS.TXT", "fonts");
  return bundle;
}

// Sorted because a directory is listed in no particular order. The order is by byte value, so
// capitals come before small letters, as in the expected lists. Folders, links and names starting
// with a dot are listed too, which lets the tests find leftovers.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Disks, FirstRunsAtOnceAllGetOneWholeDisk) {
  kt::TempDir dir;
  const fs::path bundle = bundledFixture(dir);
  // Repeated with a new disk each time, since a clash between starts depends on timing and may not
  // show in one round.
  for (int round = 0; round < 20; ++round) {
    const fs::path disk = dir.path() / ("disk" + std::to_string(round));
    std::vector<std::thread> starts;
    // Sized before the threads start, so each one writes to its own element and the vector never
    // moves under them. The index is captured by value, because the loop changes it while the
    // threads run.
    std::vector<std::string> errors(6);
    for (std::size_t i = 0; i < errors.size(); ++i) {
      starts.emplace_back([&, i] { errors[i] = host::seedDisk(disk, {bundle}); });
    }
    // The errors may be read only after every thread has been joined.
    for (auto& start : starts) start.join();
    for (const std::string& error : errors) EXPECT_EQ(error, "") << "round " << round;
    EXPECT_EQ(namesIn(disk), (std::vector<std::string>{"FONTS.TXT", "hiscore.dat", "qg.fnt"})) << "round " << round;
    EXPECT_EQ(kt::readFile(disk / "qg.fnt"), std::string(3000, 'f'));
  }
  for (const std::string& name : namesIn(dir.path())) {
    EXPECT_EQ(name.find(".new"), std::string::npos) << "a start left its half-made copy: " << name;
  }
}

TEST(Disks, ANewDiskIsFlushedIntoItsDataFolder) {
  kt::TempDir dir;
  const fs::path bundle = bundledFixture(dir);
  const fs::path data = dir.folder("data");
  const fs::path disk = data / "game-disk";
  bool flushedWithTheDisk = false;
  // Uses the fault hook as a probe: returning 0 lets each step go on. Only a flush of the data
  // folder itself sets the flag, and a later one overwrites it, so the last such flush must find
  // the disk already under its final name.
  pc::setSaveFault([&](pc::SaveStep step, const fs::path& target) {
    if (step == pc::SaveStep::SyncFolder && target == data) flushedWithTheDisk = fs::is_directory(disk);
    return 0;
  });
  EXPECT_EQ(host::seedDisk(disk, {bundle}), "");
  // The hook refers to local variables of this test, so it is taken out before they go away.
  pc::setSaveFault(nullptr);
  EXPECT_TRUE(flushedWithTheDisk) << "the data folder is flushed once the disk has its name there";

  const fs::path second = data / "question-disk";
  // Fails just one step, the flush of the folder called data. The error must still name the disk
  // that was being made and not the folder whose flush failed.
  const kt::FailingSaves fault(EIO, 1, "data", pc::SaveStep::SyncFolder);
  const std::string error = host::seedDisk(second, {bundle});
  EXPECT_EQ(error, "cannot make '" + second.string() + "': Input/output error");
  EXPECT_EQ(fault.failures(), 1);
}

TEST(Disks, AHalfMadeDiskGetsWhatItLacksAndKeepsWhatIsThere) {
  kt::TempDir dir;
  const fs::path bundle = bundledFixture(dir);
  const fs::path disk = dir.folder("disk");
  kt::writeFile(disk / "HISCORE.DAT", "42");  // the player's own, in another spelling
  kt::writeFile(disk / "FONTS.TXT", "mine");
  EXPECT_EQ(host::seedDisk(disk, {bundle}), "");
  // The player's HISCORE.DAT counts as the bundled hiscore.dat, because DOS names ignore case.
  // Only qg.fnt was lacking, so it alone is copied, and no second score file appears.
  EXPECT_EQ(namesIn(disk), (std::vector<std::string>{"FONTS.TXT", "HISCORE.DAT", "qg.fnt"}));
  EXPECT_EQ(kt::readFile(disk / "HISCORE.DAT"), "42");
  EXPECT_EQ(kt::readFile(disk / "FONTS.TXT"), "mine");
  // A disk that was complete before also gets a file that has since been added to the bundle, so
  // seeding has to compare the files every time and not just check that the folder exists.
  kt::writeFile(bundle / "CATEGORY.A", "new on the bundled disk");
  EXPECT_EQ(host::seedDisk(disk, {bundle}), "");
  EXPECT_EQ(kt::readFile(disk / "CATEGORY.A"), "new on the bundled disk");
}

TEST(Disks, ASeedingThatFailsNamesTheDiskAndTheCause) {
  kt::TempDir dir;
  const fs::path bundle = bundledFixture(dir);
  const fs::path disk = dir.path() / "game-disk";
  const kt::FailingSaves failing(EIO, 1);
  const std::string error = host::seedDisk(disk, {bundle});
  // The start of the message is left open; what counts is that it ends with the disk's final name
  // and the system's cause.
  EXPECT_NE(error.find(" to '" + disk.string() + "': Input/output error"), std::string::npos) << error;
  EXPECT_EQ(error.find(".new."), std::string::npos) << "not the folder it was being made in, which is gone: " << error;
  EXPECT_FALSE(fs::exists(disk));
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"bundle"})) << "nothing half-made is left";
}

TEST(Disks, WhatAKilledSaveLeftIsRemovedAndNothingElse) {
  kt::TempDir dir;
  const fs::path disk = dir.folder("disk");
  // A leftover is a dot, a file name, another dot and a tail of six letters or digits, as in
  // Ab12Cd.
  const std::vector<std::string> abandoned = {".hiscore.dat.Ab12Cd", ".CATEGORY.A.x9Y8z7", ".qg.dat.Qq0000"};
  // Near misses that must stay: the score file itself, dot files without such a tail, a name with
  // a space in it, and a tail of only five characters.
  const std::vector<std::string> kept = {"hiscore.dat", ".notes.txt", ".profile", ".a b.c.Ab12Cd", ".hiscore.dat.Ab12C"};
  for (const auto& name : abandoned) kt::writeFile(disk / name, "x");
  for (const auto& name : kept) kt::writeFile(disk / name, "x");
  host::removeAbandonedSaves(disk);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(disk), expected);
}

TEST(Disks, TheHalfMadeDisksOfAKilledStartAreRemovedByTheNextThatHoldsTheLock) {
  kt::TempDir dir;
  const fs::path data = dir.folder("data");
  // The pattern is one of the three default disk names, then .new. and a tail of six characters.
  const std::vector<std::string> abandoned = {"game-disk.new.Ab12Cd", "question-disk.new.x9Y8z7",
                                              "hard-disk.new.Qq0000"};
  // Not what a seeding leaves: another disk's name, a short or long tail, a
  // plain file, a link to a folder (which stays, and so does its folder).
  const std::vector<std::string> kept = {"my-disk.new.Ab12Cd", "game-disk.new.Ab12C", "game-disk.new.Ab12Cde",
                                         "hard-disk.new.file00", "game-disk.new.link00"};
  for (const auto& name : abandoned) kt::writeFile(dir.folder("data/" + name) / "CATEGORY.A", "half a bank");
  // The first three are real folders that only their names protect. The plain file and the link
  // after them have fitting names with six-character tails, so only their kind protects them.
  for (std::size_t i = 0; i < 3; ++i) kt::writeFile(dir.folder("data/" + kept[i]) / "qg.dat", "x");
  kt::writeFile(data / kept[3], "a file");
  const fs::path target = dir.folder("elsewhere");
  kt::writeFile(target / "qg.dat", "mine");
  fs::create_directory_symlink(target, data / kept[4]);

  host::DiskOptions options;
  options.dataDir = data;
  // Kept in an optional so that the test can choose when the lock is given up: the disks stay
  // locked for as long as this setup exists.
  std::optional<host::DiskSetup> first(host::prepareDisks(options));
  ASSERT_EQ(first->error, "");
  std::vector<std::string> expected = kept;
  // The same call also makes the three default disks, so they join the names that must be there.
  for (const char* disk : {"game-disk", "hard-disk", "question-disk"}) expected.emplace_back(disk);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(data), expected);
  // Removing through the link would have emptied the folder it points to.
  EXPECT_EQ(kt::readFile(target / "qg.dat"), "mine");

  // A start that finds the disks in use leaves what it finds.
  kt::writeFile(dir.folder("data/" + abandoned[0]) / "CATEGORY.A", "another start's, still seeding");
  // Clearing up is allowed only to the holder of the lock, because a half-made disk may belong to
  // a start that is still copying.
  EXPECT_TRUE(host::prepareDisks(options).inUse);
  EXPECT_TRUE(fs::exists(data / abandoned[0] / "CATEGORY.A"));
  // Gives up the lock, so the next call can take it and clear away the folder that was spared
  // above.
  first.reset();
  EXPECT_EQ(host::prepareDisks(options).error, "");
  EXPECT_FALSE(fs::exists(data / abandoned[0]));
}

TEST(Disks, TheDisksOfARunAreLockedUntilItEnds) {
  kt::TempDir dir;
  host::DiskOptions options;
  options.dataDir = dir.folder("data\x1B[2J\u202E");  // a name that must not act on the terminal
  std::optional<host::DiskSetup> first(host::prepareDisks(options));
  ASSERT_EQ(first->error, "");
  const host::DiskSetup second = host::prepareDisks(options);
  EXPECT_TRUE(second.inUse);
  // The escape character and the right-to-left override are spelled out in the message, so the
  // folder's name cannot clear the terminal or turn its text around.
  EXPECT_NE(second.error.find("data\\x1B[2J\\u202E' are in use by another Kwizzo"), std::string::npos) << second.error;

  host::DiskOptions drives;
  // The folder locked as drive A by the first setup is offered here as drive B, so the lock has to
  // belong to the folder and not to the letter.
  drives.drives = {dir.folder("a"), first->drives[0], kt::fs::path(), kt::fs::path()};  // the same folder as another drive
  EXPECT_TRUE(host::prepareDisks(drives).inUse) << "a --drive on a folder in use";

  first.reset();
  EXPECT_EQ(host::prepareDisks(options).error, "") << "free again once the run is over";
}

// The status stays -1 when the program did not exit by itself, for example when a signal ended it,
// so it cannot be taken for a real exit status.
struct Result {
  int status = -1;
  std::string err;
};

// Runs the real program through the shell, with the environment written as assignments before the
// command and no input to read. The arguments are not quoted, so paths with spaces or shell
// characters would be split. The output files are overwritten by the next run, which is why the
// error text is read at once.
Result kwizzo(const kt::TempDir& dir, const std::string& arguments, const std::string& environment = "") {
  const std::string line = environment + " " + KWIZZO_PROGRAM + " " + arguments + " </dev/null >" +
                           (dir.path() / "out").string() + " 2>" + (dir.path() / "err").string();
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, kt::readFile(dir.path() / "err")};
}

TEST(Disks, OneRunMayMountOneFolderUnderTwoPaths) {
  kt::TempDir dir;
  kt::writeFile(dir.path() / "keys", "Break\n");
  const fs::path same = dir.folder("same");
  const fs::path bind = dir.folder("samebind");
  fs::create_directory_symlink(same, dir.path() / "samelink");
  // The XDG variables are set but empty, which counts as unset, so the default folders fall under
  // the temporary HOME.
  const std::string environment = "HOME=" + dir.folder("home").string() + " XDG_DATA_HOME= XDG_STATE_HOME=";
  const std::string keys = " --adapters mono --keys " + (dir.path() / "keys").string();
  // The key script holds nothing but Ctrl-Break, which ends the program with status 1. A run that
  // locked drive A and then met its own lock on drive B would not get that far.
  const Result linked = kwizzo(dir, keys + " --drive A=" + same.string() + " --drive B=" +
                                        (dir.path() / "samelink").string(), environment);
  EXPECT_EQ(linked.status, 1) << "Ctrl-Break, not locked out: " << linked.err;

  // A bind mount, in a mount namespace of the test's own (as any user who may
  // make one): two paths that no link leads from one to the other.
  if (std::system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace here";
  // The mount exists only inside the new namespace and goes away with it. The folder it is mounted
  // on must already exist. With exec the program takes the shell's place, so its exit status is
  // the one that comes back. Since resolving links cannot make these two paths equal, the program
  // must recognise the folder itself.
  const std::string line = "unshare -rm sh -c 'mount --bind " + same.string() + " " + bind.string() + " && exec env " +
                           environment + " " + KWIZZO_PROGRAM + keys + " --drive A=" + same.string() +
                           " --drive B=" + bind.string() + "' </dev/null >" + (dir.path() / "out").string() +
                           " 2>" + (dir.path() / "err").string();
  const int raw = std::system(line.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1) << "Ctrl-Break, not locked out: " << kt::readFile(dir.path() / "err");
  EXPECT_EQ(kt::readFile(dir.path() / "err").find("in use"), std::string::npos) << kt::readFile(dir.path() / "err");
}

TEST(Disks, TheScriptHostPlaysOnItsOwnCopiesUnlessGivenDisks) {
  kt::TempDir dir;
  // The settings of a first run come first: y, the four answer keys, the two drives and y to
  // confirm; Break then ends the run with status 1.
  kt::writeFile(dir.path() / "keys", "y\na\nb\nc\nd\nA\nB\ny\nBreak\n");
  const fs::path home = dir.folder("home");
  const fs::path tmp = dir.folder("tmp");
  const std::string environment =
      "HOME=" + home.string() + " TMPDIR=" + tmp.string() + " XDG_DATA_HOME= XDG_STATE_HOME=";
  const Result r = kwizzo(dir, "--adapters mono --keys " + (dir.path() / "keys").string(), environment);
  EXPECT_EQ(r.status, 1) << r.err;
  // With XDG_DATA_HOME empty, this is where the player's disks would have been made.
  EXPECT_FALSE(fs::exists(home / ".local" / "share" / "kwizzo")) << "the player's disks were not touched";
  EXPECT_TRUE(fs::is_empty(tmp)) << "the copies are removed afterwards";

  const Result own = kwizzo(dir, "--adapters mono --keys " + (dir.path() / "keys").string() + " --data " +
                                     (dir.path() / "data").string(),
                            environment);
  EXPECT_EQ(own.status, 1) << own.err;
  // The file starts with the character codes of the chosen keys in three digits each: 97 to 100
  // for a to d.
  EXPECT_EQ(kt::readFile(dir.path() / "data" / "game-disk" / "qg.dat").substr(0, 12), "097098099100")
      << "--data plays on the disks there";
}

}  // namespace

namespace {

// The first run's settings (no sound, keys a to d, disks in A: and B:), then a
// whole quiz of the fixture's bank answered at once, and End: a new high score.
std::string firstRunAndAQuiz() {
  return std::string("n\na\nb\nc\nd\nA\nB\ny\n") + kt::kToFirstQuestion + kt::quizAtStep(1) + "Space\nEnd\n";
}

}  // namespace

TEST(Disks, ADriveGivenReplacesOnlyThatDrivesDefaultDisk) {
  kt::TempDir dir;
  kt::Disks mine;
  kt::makeDisks(mine, std::nullopt);  // a question disk of my own: the fixture's banks
  kt::writeFile(dir.path() / "keys", firstRunAndAQuiz());
  const std::string keys = " --adapters mono --keys " + (dir.path() / "keys").string();
  const fs::path data = dir.path() / "data";
  const fs::path tmp = dir.folder("tmp");
  const std::string environment = "TMPDIR=" + tmp.string();

  // As the README has it: the question disk in B:, the game disk of the data folder in A:.
  const Result own = kwizzo(dir, keys + " --drive B=" + mine.questions.string() + " --data " + data.string(),
                            environment);
  // This script leaves through End, so the status is 0 and not the 1 of a Ctrl-Break.
  EXPECT_EQ(own.status, 0) << own.err;
  // After the four key codes and four more digits come the two chosen drives, A: and B:, as the
  // script entered them.
  EXPECT_EQ(kt::readFile(data / "game-disk" / "qg.dat"), "0970980991001000A:B:") << "the settings were saved on A:";
  EXPECT_NE(kt::readFile(data / "game-disk" / "hiscore.dat"), "00") << "the new high score was saved";
  EXPECT_FALSE(fs::exists(data / "question-disk")) << "B:'s default disk is not made when B: has a folder";
  EXPECT_TRUE(fs::exists(data / "hard-disk" / "CATEGORY.A")) << "C: keeps its default disk";

  // The script host without --data: fresh copies for the drives not given, removed afterwards.
  const Result fresh = kwizzo(dir, keys + " --drive B=" + mine.questions.string(), environment);
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_TRUE(fs::is_empty(tmp)) << "the copies are removed afterwards";
  // Only TMPDIR is set for this run, so the program inherits XDG_DATA_HOME from the test process.
  // The variable must be set there, because a path cannot be built from a null pointer.
  EXPECT_FALSE(fs::exists(fs::path(std::getenv("XDG_DATA_HOME")) / "kwizzo")) << "nor the player's own disks";

  // A drive left empty on purpose, where the game starts, is said before the game begins.
  const Result empty = kwizzo(dir, keys + " --drive A= --data " + data.string(), environment);
  // An empty path after the equals sign means no disk in that drive, which must also switch off
  // the default disk that --data would have put there.
  EXPECT_NE(empty.err.find("kwizzo: drive A:, where the game starts, has no disk"), std::string::npos) << empty.err;
  const Result questionsInA =
      kwizzo(dir, keys + " --drive A=" + mine.questions.string() + " --data " + data.string(), environment);
  // A folder that exists but holds only questions gets a different message from a drive with no
  // folder at all.
  EXPECT_NE(questionsInA.err.find("holds no game disk"), std::string::npos) << questionsInA.err;
  const Result gameInA = kwizzo(dir, keys + " --data " + data.string(), environment);
  // The counterpart of the two runs above: with the default game disk in A: nothing may be said
  // about it.
  EXPECT_EQ(gameInA.err.find("game disk"), std::string::npos) << gameInA.err;
}
