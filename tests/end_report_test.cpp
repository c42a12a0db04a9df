// After a fatal error the program's own message names nothing; the host's
// line says which drive and file could not be opened, why, and what to do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>

#include "host/end_report.h"
#include "scenario_support.h"

namespace {

namespace fs = std::filesystem;

// `arrange` runs after the disks and the drive options have been made and before the program
// starts, so a case can damage files or rewrite the options. `said` is a fragment that the host's
// line must contain, not the whole line.
struct Case {
  const char* what;
  std::function<void(kt::Disks&, std::string& drives)> arrange;
  std::string said;
};

TEST(EndReport, AFileThatCouldNotBeOpenedIsNamedWithItsCause) {
  // Makes settings that differ from the usual ones in the question drive alone. The drive text
  // goes in front of the file name as it stands, so "/e" leads to a request for '/eCategory.A'.
  const auto settingsWith = [](const std::string& questionDrive) {
    kt::SettingsText settings = kt::monoSettings();
    settings.questionDrive = questionDrive;
    return settings.text();
  };
  const std::vector<Case> cases = {
      {"a missing bank", [](kt::Disks& d, std::string&) { fs::remove(d.questions / "CATEGORY.A"); },
       "could not open 'B:Category.A': there is no such file on drive B:"},
      {"no disk in the drive",
       [](kt::Disks&, std::string& drives) { drives = drives.substr(0, drives.find(" --drive B")) + " --drive B="; },
       "there is no disk in drive B: (mount a folder with --drive B=DIR"},
      {"a bank that is a link",
       [](kt::Disks& d, std::string&) {
         // The bank moves out of the drive folder and a link takes its place. The link's target
         // exists and is a good bank, so the refusal can come only from its being a link.
         fs::rename(d.questions / "CATEGORY.A", d.dir.path() / "elsewhere");
         fs::create_symlink(d.dir.path() / "elsewhere", d.questions / "CATEGORY.A");
       },
       "it is a link or a folder, which the game does not follow"},
      {"a read-only bank",
       [](kt::Disks& d, std::string&) { fs::permissions(d.questions / "CATEGORY.A", fs::perms::owner_read); },
       "no permission to write it"},
      {"a bank too large",
       [](kt::Disks& d, std::string&) { fs::resize_file(d.questions / "CATEGORY.A", (64u << 20) + 1); },
       "it is larger than 64 MiB"},
      {"a damaged drive in qg.dat",
       [&](kt::Disks& d, std::string&) { kt::writeFile(d.game / "qg.dat", settingsWith("/e")); },
       "the game asked for '/eCategory.A', which is no file name"},
  };
  for (const Case& c : cases) {
    kt::Disks disks;
    kt::makeDisks(disks, kt::monoSettings());
    // Each option starts with a space so that the string can be appended as it is. Drive B comes
    // last because the case without a disk cuts the string at " --drive B" and puts an empty
    // option there.
    std::string drives = " --drive A=" + disks.game.string() + " --drive B=" + disks.questions.string();
    c.arrange(disks, drives);
    kt::writeFile(disks.dir.path() / "keys", "Space\nSpace\nn\n");
    const fs::path err = disks.dir.path() / "err";
    // The screen output is thrown away and standard error goes to a file of its own, so `err`
    // holds just what the checks below are about.
    const std::string command = std::string(KWIZZO_PROGRAM) + " --keys " + (disks.dir.path() / "keys").string() +
                                " --log " + (disks.dir.path() / "log").string() + drives + " >/dev/null 2>" +
                                err.string();
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. WEXITSTATUS has a meaning only after a
    // normal exit, so this check has to come first and stops the test if it fails.
    ASSERT_TRUE(WIFEXITED(raw)) << c.what;
    EXPECT_EQ(WEXITSTATUS(raw), 3) << c.what;
    const std::string said = kt::readFile(err);
    // rfind with position 0 can match only at the start, which makes this a test of the prefix.
    EXPECT_EQ(said.rfind("kwizzo: the game ", 0), 0u) << c.what << ": " << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": one line";
  }
}

// Every cause says what went wrong and what the player can do about it.
TEST(EndReport, EachCauseSaysWhatToDo) {
  using Cause = pc::OpenFailure::Cause;
  struct Explained {
    Cause cause;
    int error;
    std::string said;
  };
  // The ReadError rows share one cause and differ in errno, so the advice must depend on both. The
  // other causes carry 0, as no system error lies behind them.
  const Explained cases[] = {
      {Cause::ReadError, EACCES, "Permission denied (no permission to read it or its folder: allow reading with chmod u+r)"},
      {Cause::ReadError, EIO, "(the disk itself failed: copy what can still be read to a sound disk and mount that)"},
      {Cause::ReadError, ENOMEM, "(the computer ran short of memory or open files"},
      {Cause::ReadError, EROFS, "(check the disk, then start again)"},
      {Cause::TooLarge, 0, "larger than 64 MiB, which no file of the game is (it is some other file: put the game's own file there)"},
      {Cause::ReadOnly, 0, "no permission to write it (the game writes its banks and settings back; allow writing with chmod u+w)"},
  };
  for (const Explained& c : cases) {
    // The failure is filled in by hand, because a failing disk or a shortage of memory can't be
    // brought about at will in a test.
    pc::OpenFailure failure;
    failure.cause = c.cause;
    failure.error = c.error;
    failure.text = "Category.A";
    failure.drive = 'B';
    const std::string said = host::explainOpenFailure(failure);
    EXPECT_NE(said.find("could not open 'B:Category.A'"), std::string::npos) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

TEST(EndReport, NothingIsSaidAfterAnyOtherEnd) {
  kt::Disks disks;
  kt::makeDisks(disks, std::nullopt);  // no qg.dat: its open fails, and the first run begins
  kt::writeFile(disks.dir.path() / "keys", "Break\n");
  const std::string command = std::string(KWIZZO_PROGRAM) + " --keys " + (disks.dir.path() / "keys").string() +
                              " --drive A=" + disks.game.string() + " --drive B=" + disks.questions.string() +
                              " >/dev/null 2>" + (disks.dir.path() / "err").string();
  const int raw = std::system(command.c_str());
  // Break ends the run with status 1, while a fatal error gives 3. The failed open of qg.dat
  // earlier in this run must therefore not be reported.
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(kt::readFile(disks.dir.path() / "err"), "");
}

}  // namespace
