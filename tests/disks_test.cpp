// The player's disks: made once from the bundled ones, repaired, locked for a
// run, cleared of what a killed save left; and the script host's own copies.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "host/disks.h"
#include "test_support.h"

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

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Disks, FirstRunsAtOnceAllGetOneWholeDisk) {
  kt::TempDir dir;
  const fs::path bundle = bundledFixture(dir);
  for (int round = 0; round < 20; ++round) {
    const fs::path disk = dir.path() / ("disk" + std::to_string(round));
    std::vector<std::thread> starts;
    std::vector<std::string> errors(6);
    for (std::size_t i = 0; i < errors.size(); ++i) {
      starts.emplace_back([&, i] { errors[i] = host::seedDisk(disk, {bundle}); });
    }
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
  pc::setSaveFault([&](pc::SaveStep step, const fs::path& target) {
    if (step == pc::SaveStep::SyncFolder && target == data) flushedWithTheDisk = fs::is_directory(disk);
    return 0;
  });
  EXPECT_EQ(host::seedDisk(disk, {bundle}), "");
  pc::setSaveFault(nullptr);
  EXPECT_TRUE(flushedWithTheDisk) << "the data folder is flushed once the disk has its name there";

  const fs::path second = data / "question-disk";
  const kt::FailingSaves fault(EIO, 1, "data", pc::SaveStep::SyncFolder);
  const std::string error = host::seedDisk(second, {bundle});
  EXPECT_EQ(error, "cannot make " + second.string() + ": Input/output error");
  EXPECT_EQ(fault.failures(), 1);
}

TEST(Disks, AHalfMadeDiskGetsWhatItLacksAndKeepsWhatIsThere) {
  kt::TempDir dir;
  const fs::path bundle = bundledFixture(dir);
  const fs::path disk = dir.folder("disk");
  kt::writeFile(disk / "HISCORE.DAT", "42");  // the player's own, in another spelling
  kt::writeFile(disk / "FONTS.TXT", "mine");
  EXPECT_EQ(host::seedDisk(disk, {bundle}), "");
  EXPECT_EQ(namesIn(disk), (std::vector<std::string>{"FONTS.TXT", "HISCORE.DAT", "qg.fnt"}));
  EXPECT_EQ(kt::readFile(disk / "HISCORE.DAT"), "42");
  EXPECT_EQ(kt::readFile(disk / "FONTS.TXT"), "mine");
  kt::writeFile(bundle / "CATEGORY.A", "new on the bundled disk");
  EXPECT_EQ(host::seedDisk(disk, {bundle}), "");
  EXPECT_EQ(kt::readFile(disk / "CATEGORY.A"), "new on the bundled disk");
}

TEST(Disks, WhatAKilledSaveLeftIsRemovedAndNothingElse) {
  kt::TempDir dir;
  const fs::path disk = dir.folder("disk");
  const std::vector<std::string> abandoned = {".hiscore.dat.Ab12Cd", ".CATEGORY.A.x9Y8z7", ".qg.dat.Qq0000"};
  const std::vector<std::string> kept = {"hiscore.dat", ".notes.txt", ".profile", ".a b.c.Ab12Cd", ".hiscore.dat.Ab12C"};
  for (const auto& name : abandoned) kt::writeFile(disk / name, "x");
  for (const auto& name : kept) kt::writeFile(disk / name, "x");
  host::removeAbandonedSaves(disk);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(disk), expected);
}

TEST(Disks, TheDisksOfARunAreLockedUntilItEnds) {
  kt::TempDir dir;
  host::Options options;
  options.dataDir = dir.folder("data");
  options.host = host::HostKind::Terminal;
  std::optional<host::DiskSetup> first(host::prepareDisks(options));
  ASSERT_EQ(first->error, "");
  const host::DiskSetup second = host::prepareDisks(options);
  EXPECT_TRUE(second.inUse);
  EXPECT_NE(second.error.find("in use by another Kwizzo"), std::string::npos) << second.error;

  host::Options drives;
  drives.drivesGiven = true;
  drives.drives[1] = first->drives[0];  // the same folder, mounted as another drive
  EXPECT_TRUE(host::prepareDisks(drives).inUse) << "a --drive on a folder in use";

  first.reset();
  EXPECT_EQ(host::prepareDisks(options).error, "") << "free again once the run is over";
}

struct Result {
  int status = -1;
  std::string err;
};

Result kwizzo(const kt::TempDir& dir, const std::string& arguments, const std::string& environment = "") {
  const std::string line = environment + " " + KWIZZO_PROGRAM + " " + arguments + " </dev/null >" +
                           (dir.path() / "out").string() + " 2>" + (dir.path() / "err").string();
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, kt::readFile(dir.path() / "err")};
}

TEST(Disks, TheScriptHostPlaysOnItsOwnCopiesUnlessGivenDisks) {
  kt::TempDir dir;
  kt::writeFile(dir.path() / "keys", "y\na\nb\nc\nd\nA\nB\ny\nBreak\n");
  const fs::path home = dir.folder("home");
  const fs::path tmp = dir.folder("tmp");
  const std::string environment =
      "HOME=" + home.string() + " TMPDIR=" + tmp.string() + " XDG_DATA_HOME= XDG_STATE_HOME=";
  const Result r = kwizzo(dir, "--adapters mono --keys " + (dir.path() / "keys").string(), environment);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_FALSE(fs::exists(home / ".local" / "share" / "kwizzo")) << "the player's disks were not touched";
  EXPECT_TRUE(fs::is_empty(tmp)) << "the copies are removed afterwards";

  const Result own = kwizzo(dir, "--adapters mono --keys " + (dir.path() / "keys").string() + " --data " +
                                     (dir.path() / "data").string(),
                            environment);
  EXPECT_EQ(own.status, 1) << own.err;
  EXPECT_EQ(kt::readFile(dir.path() / "data" / "game-disk" / "qg.dat").substr(0, 12), "097098099100")
      << "--data plays on the disks there";
}

}  // namespace
