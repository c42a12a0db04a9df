// What `cmake --install` puts on a computer: the programs, the bundled disks,
// the man pages, the documents and, with the window host, the desktop entry
// and its icons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "test_support.h"

namespace {

int shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

#ifdef KWIZZO_WITH_WINDOW
// The width and height a PNG file's header gives.
std::pair<int, int> pngSize(const kt::fs::path& path) {
  const std::string bytes = kt::readFile(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  const auto word = [&](std::size_t at) {
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return {word(16), word(20)};
}
#endif

TEST(Install, ProgramsDisksManPagesAndTheDesktopEntry) {
  kt::TempDir dir;
  const kt::fs::path prefix = dir.path() / "usr";
  ASSERT_EQ(shell("cmake --install " KWIZZO_BUILD_DIR " --strip --prefix " + prefix.string() + " >" +
                  (dir.path() / "install.log").string() + " 2>&1"),
            0)
      << kt::readFile(dir.path() / "install.log");
  for (const char* file : {"bin/kwizzo", "bin/kwizzo-bank", "bin/kwizzo-font", "share/kwizzo/disks/game-disk/qg.fnt",
                           "share/kwizzo/disks/game-disk/hiscore.dat", "share/kwizzo/disks/question-disk/CATEGORY.A",
                           "share/kwizzo/disks/question-disk/CATEGORY.D"}) {
    EXPECT_TRUE(kt::fs::is_regular_file(prefix / file)) << file;
  }
  // The man pages read without a warning from troff.
  for (const char* page : {"share/man/man6/kwizzo.6", "share/man/man1/kwizzo-bank.1", "share/man/man1/kwizzo-font.1"}) {
    ASSERT_TRUE(kt::fs::is_regular_file(prefix / page)) << page;
    const kt::fs::path warnings = dir.path() / "troff.txt";
    EXPECT_EQ(shell("groff -man -ww -z " + (prefix / page).string() + " 2>" + warnings.string()), 0) << page;
    EXPECT_EQ(kt::readFile(warnings), "") << page;
  }
  // The documents, where the README's links and pictures find them, and the
  // question sources, which the installed kwizzo-bank builds as they stand.
  const kt::fs::path doc = prefix / "share/doc/kwizzo";
  const std::string readme = kt::readFile(doc / "README.md");
  ASSERT_FALSE(readme.empty());
  const std::regex link(R"re(\]\(([^)#:]+)\)|src="([^"]+)")re");
  std::set<std::string> targets;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), link); it != std::sregex_iterator(); ++it) {
    targets.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
  }
  EXPECT_TRUE(targets.count("docs/question-source.md") == 1 && targets.count("questions/") == 1)
      << "the README's links were found";
  for (const std::string& target : targets) EXPECT_TRUE(kt::fs::exists(doc / target)) << target;
  for (const auto& [source, letter] : std::vector<std::pair<std::string, char>>{
           {"science-and-nature", 'A'}, {"history", 'B'}, {"geography", 'C'}, {"words-and-books", 'D'}}) {
    const std::string command = (prefix / "bin/kwizzo-bank").string() + " build " +
                                (doc / "questions" / (source + ".txt")).string() + " -o " +
                                (dir.path() / ("CATEGORY." + std::string(1, letter))).string() + " >/dev/null 2>&1";
    EXPECT_EQ(shell(command), 0) << source;
  }
  // The installed game finds its bundled disks from where it is and makes the
  // player's disks from them, with the build tree out of its reach (a folder
  // of nothing mounted over it, in a mount namespace of its own).
  const std::string kwizzo = (prefix / "bin/kwizzo").string();
  const kt::fs::path data = dir.path() / "data";
  EXPECT_EQ(shell("printf 'n\\n' | unshare --mount --map-root-user sh -c 'mount -t tmpfs none " KWIZZO_BUILD_DIR
                  " && exec " + kwizzo + " --keys - --adapters mono --data " + data.string() + "' >/dev/null"),
            0);
  EXPECT_TRUE(kt::fs::is_regular_file(data / "question-disk" / "CATEGORY.B"));
  // Nothing in the program names the build tree, and without its installed
  // disks it says so rather than taking the build's.
  EXPECT_EQ(kt::readFile(kwizzo).find(KWIZZO_BUILD_DIR), std::string::npos) << "a build-tree path in " << kwizzo;
  kt::fs::remove_all(prefix / "share/kwizzo/disks");
  const kt::fs::path err = dir.path() / "err";
  EXPECT_EQ(shell("printf 'n\\n' | " + kwizzo + " --keys - --adapters mono --data " + (dir.path() / "data2").string() +
                  " >/dev/null 2>" + err.string()),
            2);
  EXPECT_NE(kt::readFile(err).find("cannot find the bundled disks"), std::string::npos) << kt::readFile(err);
#ifdef KWIZZO_WITH_WINDOW
  const kt::fs::path entry = prefix / "share/applications/kwizzo.desktop";
  ASSERT_TRUE(kt::fs::is_regular_file(entry));
  const kt::fs::path report = dir.path() / "desktop.txt";
  EXPECT_EQ(shell("desktop-file-validate " + entry.string() + " >" + report.string() + " 2>&1"), 0)
      << kt::readFile(report);
  const std::string text = kt::readFile(entry);
  EXPECT_NE(text.find("\nExec=kwizzo\n"), std::string::npos);
  EXPECT_NE(text.find("\nIcon=kwizzo\n"), std::string::npos);
  for (const int size : {64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(pngSize(prefix / "share/icons/hicolor" / name / "apps/kwizzo.png"), std::make_pair(size, size)) << name;
  }
#endif
}

// scripts/apt-install.sh against a package manager of stubs: dpkg-query
// gives each package's state from a file, apt-get writes what it was asked
// into a log (and fails when told to), and the user is root, or someone else
// with sudo or without it. Nothing but the stubs is on the PATH, so that the
// machine's own apt-get and sudo are out of reach.
enum class User { Root, WithSudo, WithoutSudo };

void writeStub(const kt::fs::path& bin, const char* name, const std::string& body) {
  kt::writeFile(bin / name, "#!/bin/sh\n" + body);
  kt::fs::permissions(bin / name, kt::fs::perms::owner_all);
}

// dpkg-query -W -f=FORMAT PACKAGE, the state from lines "package=state" of a
// file, in the shell alone (there is no grep on the stubs' PATH).
std::string dpkgQueryStub(const kt::fs::path& states) {
  return "while IFS='=' read -r name state; do\n  [ \"$name\" = \"$3\" ] || continue\n"
         "  [ -n \"$state\" ] || exit 1\n  printf '%s' \"$state\"\n  exit 0\ndone < " +
         states.string() + "\nexit 1\n";
}

struct AptCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> states;  // package, dpkg's status ("" for unknown)
  User user;
  bool aptFails;
  int status;
  std::string installed;  // the packages apt-get is asked to install ("" when it is not called)
  std::string says;       // what the output must say ("" for nothing in particular)
};

TEST(AptInstall, InstallsOnlyWhatIsMissingAndWaitsForTheLock) {
  const AptCase cases[] = {
      {"all there", {{"tmux", "install ok installed"}, {"cmake", "hold ok installed"}}, User::Root, false, 0, "", ""},
      {"triggers still to run count as there",
       {{"tmux", "install ok triggers-pending"}, {"cmake", "install ok triggers-awaited"}}, User::Root, false, 0, "", ""},
      {"one missing", {{"tmux", "install ok installed"}, {"cmake", ""}}, User::Root, false, 0, "cmake",
       "Test needs these Debian packages: cmake\n"},
      {"removed, or half there",
       {{"tmux", "deinstall ok config-files"}, {"cmake", "install ok half-configured"}, {"make", "install ok unpacked"}},
       User::Root, false, 0, "tmux cmake make", ""},
      {"apt-get fails", {{"cmake", ""}}, User::Root, true, 100, "cmake", ""},
      {"not root: through sudo", {{"cmake", ""}, {"make", ""}}, User::WithSudo, false, 0, "cmake make",
       "Installing them with sudo.\n"},
      {"not root, no sudo: says what to do as root and fails", {{"cmake", ""}, {"make", ""}}, User::WithoutSudo, false,
       1, "", "Please install them as root: apt-get install cmake make\n"},
      {"not root, no sudo, nothing missing", {{"cmake", "install ok installed"}}, User::WithoutSudo, false, 0, "", ""},
  };
  for (const AptCase& c : cases) {
    const kt::TempDir dir;
    const kt::fs::path bin = dir.folder("bin");
    std::string states;
    std::string packages;
    for (const auto& [package, state] : c.states) {
      states += package + "=" + state + "\n";
      packages += " " + package;
    }
    kt::writeFile(dir.path() / "states", states);
    const std::string log = (dir.path() / "apt.log").string();
    const auto stub = [&bin](const char* name, const std::string& body) { writeStub(bin, name, body); };
    stub("dpkg-query", dpkgQueryStub(dir.path() / "states"));
    stub("apt-get", "echo \"apt-get $*\" >> " + log + "\n" + (c.aptFails ? "exit 100\n" : "exit 0\n"));
    stub("id", c.user == User::Root ? "echo 0\n" : "echo 1000\n");
    if (c.user == User::WithSudo) stub("sudo", "printf 'sudo ' >> " + log + "\nexec \"$@\"\n");
    const std::string command = "PATH=" + bin.string() + " /bin/sh " KWIZZO_SOURCE_DIR "/scripts/apt-install.sh Test" +
                                packages + " >" + (dir.path() / "out").string() + " 2>&1";
    EXPECT_EQ(shell(command), c.status) << c.what << ": " << kt::readFile(dir.path() / "out");
    const std::string out = kt::readFile(dir.path() / "out");
    if (!c.says.empty()) {
      EXPECT_NE(out.find(c.says), std::string::npos) << c.what << ": " << out;
    }
    const std::string asked = kt::fs::exists(log) ? kt::readFile(log) : "";
    if (c.installed.empty()) {
      EXPECT_EQ(asked, "") << c.what << ": apt-get is not called";
      continue;
    }
    const std::string aptGet = std::string(c.user == User::WithSudo ? "sudo " : "") + "apt-get ";
    EXPECT_NE(asked.find(aptGet + "-o DPkg::Lock::Timeout=600 update"), std::string::npos) << c.what << ": " << asked;
    if (c.aptFails) continue;  // the failed update ends it, with apt-get's status
    EXPECT_NE(asked.find(aptGet + "-o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends " + c.installed +
                         "\n"),
              std::string::npos)
        << c.what << ": " << asked;
  }
}

// On a fresh machine there is no make to run `make play` with: the README sends
// the newcomer to scripts/install-deps.sh first, which must run without make
// and install it with the compiler and cmake.
TEST(AptInstall, TheFirstStepOnAFreshMachineRunsWithoutMakeAndInstallsIt) {
  const kt::TempDir dir;
  const kt::fs::path bin = dir.folder("bin");
  kt::writeFile(dir.path() / "states", "");  // nothing installed
  const std::string log = (dir.path() / "apt.log").string();
  writeStub(bin, "dpkg-query", dpkgQueryStub(dir.path() / "states"));
  writeStub(bin, "apt-get", "echo \"apt-get $*\" >> " + log + "\n");
  writeStub(bin, "id", "echo 0\n");
  writeStub(bin, "dirname", "case \"$1\" in */*) printf '%s\\n' \"${1%/*}\" ;; *) echo . ;; esac\n");
  const kt::fs::path out = dir.path() / "out";
  ASSERT_EQ(shell("PATH=" + bin.string() + " " KWIZZO_SOURCE_DIR "/scripts/install-deps.sh >" + out.string() + " 2>&1"),
            0)
      << kt::readFile(out);
  const std::string asked = kt::readFile(log);
  const std::string install = "install -y -qq --no-install-recommends ";
  const std::size_t at = asked.find(install);
  ASSERT_NE(at, std::string::npos) << asked;
  std::set<std::string> packages;
  std::istringstream words(asked.substr(at + install.size()));
  for (std::string word; words >> word;) packages.insert(word);
  for (const char* needed : {"make", "cmake", "g++"}) EXPECT_EQ(packages.count(needed), 1u) << needed << " in " << asked;
}

}  // namespace
