// The kwizzo and kwizzo-bank programs as a user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>

#include "app/options.h"
#include "host/host_entry.h"
#include "host/disk_lock.h"
#include "test_support.h"

namespace {

// Runs the built programs through the shell and checks what a user would see: the exit status, the
// text on standard output and standard error, and the files left behind. runCommand carries nearly
// everything: it feeds a test's text to the program as standard input and hands back a Result. The
// tests work in temporary folders, and several run a command again on what an earlier run left
// there, so the order of steps inside a test matters. The option parser is also called directly,
// with a small host table defined here, so those checks do not depend on which hosts the build
// has.
struct Result {
  // A command that did not exit normally gives -1, which equals none of the statuses the tests
  // expect.
  int status = -1;
  std::string out;
  std::string err;
};

// The command goes to the shell as it stands, so a caller can use env, quotes or $(printf ...) but
// must do its own quoting. The redirections are added at the end, so in a pipeline they would bind
// to the last program alone. With no input given, standard input is an empty file, and a program
// that reads it meets the end at once instead of waiting. Each call overwrites the three files in
// dir; the Result keeps its own copies.
Result runCommand(const std::string& command, const kt::TempDir& dir, const std::string& input = "") {
  const auto in = dir.path() / "stdin";
  kt::writeFile(in, input);
  const std::string line = command + " <" + in.string() + " >" + (dir.path() / "stdout").string() + " 2>" +
                           (dir.path() / "stderr").string();
  // std::system waits for the command to end, so both output files are complete when they are read
  // below.
  const int raw = std::system(line.c_str());
  Result r;
  // The raw value is a wait status, not the exit status: on Linux an exit with 2 comes back as
  // 512, so it has to be unpacked before a test can compare it.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = kt::readFile(dir.path() / "stdout");
  r.err = kt::readFile(dir.path() / "stderr");
  return r;
}

// The build has to define these three macros as string literals with the programs' paths.
const std::string kKwizzo = KWIZZO_PROGRAM;
const std::string kBank = KWIZZO_BANK_TOOL;
const std::string kFont = KWIZZO_FONT_TOOL;

TEST(KwizzoProgram, HelpVersionAndBadOptions) {
  kt::TempDir dir;
  const Result help = runCommand(kKwizzo + " --help", dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: kwizzo"), std::string::npos);
  EXPECT_NE(help.out.find("--keys FILE"), std::string::npos);
  const Result version = runCommand(kKwizzo + " --version", dir);
  EXPECT_EQ(version.status, 0);
  // rfind with a start of 0 can match only at the very beginning, so a result of 0 means the
  // output starts with "kwizzo ".
  EXPECT_EQ(version.out.rfind("kwizzo ", 0), 0u);
  // The shell splits each entry into words: "--adapters purple" is an option with a bad value,
  // while "--monitor" alone lacks its value and "extra" is no option at all. Status 2 marks a
  // command line that is refused.
  for (const char* bad : {"--frobnicate", "--adapters purple", "--drive Z=/tmp", "--drive A=/no/such/dir",
                          "--current-drive Q", "--trace x", "--host script", "--monitor purple", "--monitor", "extra"}) {
    const Result r = runCommand(kKwizzo + " " + bad, dir);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("kwizzo: "), std::string::npos) << bad;
  }
}

TEST(KwizzoProgram, HelpListsTheHostsThisBuildHas) {
  kt::TempDir dir;
  const Result help = runCommand(kKwizzo + " --help", dir);
  // Cuts out the single help line that starts at "--host NAME", its length being the newline's
  // position less the start. A host named elsewhere in the help therefore does not count. If the
  // option is missing from the help, substr throws and the test fails.
  const auto line = help.out.substr(help.out.find("--host NAME"), help.out.find('\n', help.out.find("--host NAME")) -
                                                                      help.out.find("--host NAME"));
  // The expected list follows the build's own macros, so the test holds for builds with or without
  // a window or a terminal; the script host is expected in each of them.
  std::vector<std::string> hosts;
#ifdef KWIZZO_WITH_WINDOW
  hosts.push_back("window");
#endif
#ifdef KWIZZO_WITH_TERMINAL
  hosts.push_back("terminal");
#endif
  hosts.push_back("script");
  for (const char* name : {"window", "terminal", "script"}) {
    const bool built = std::find(hosts.begin(), hosts.end(), name) != hosts.end();
    // Checked both ways: a host that is built must be on the line, and one that is not must be
    // absent and also be refused when asked for by name.
    EXPECT_EQ(line.find(name) != std::string::npos, built) << line;
    if (!built) {
      const Result r = runCommand(kKwizzo + " --host " + name, dir);
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find(std::string("this build has no '") + name + "' host"), std::string::npos) << r.err;
    }
  }
}

// Two hosts of a table of its own: what the command line makes of each one's options.
std::string checkColour(const std::string& value) { return value == "red" || value == "blue" ? "" : "not a colour"; }
// A null value name makes a switch, and the function is the value's check, which returns an empty
// text for a good value or the message to show. The trailing true marks an option that picks its
// host by itself: in the cases below --glossy and --tape settle the host, while --colour leaves it
// open.
const std::array kPaintOptions = {host::HostOption{"colour", "NAME", "the paint", &checkColour},
                                  host::HostOption{"glossy", nullptr, "a switch: no value", nullptr, true}};
const std::array kTapeOptions = {host::HostOption{"tape", "FILE", "the tape to play", nullptr, true},
                                 host::HostOption{"record", "FILE", "what to record"}};
bool always() { return true; }
// Gives both entries something to run without starting a real host.
int runNothing(const host::HostSettings&, const pc::MachineConfig&) { return 0; }
const host::HostEntry kPaint = {"paint", kPaintOptions, &always, &runNothing};
const host::HostEntry kTape = {"tape", kTapeOptions, nullptr, &runNothing, true, "tape"};
// The order counts: messages and help list the hosts as "paint or tape", and chooseHost is
// expected to return the first usable one, paint.
const std::array<const host::HostEntry*, 2> kTable = {&kPaint, &kTape};

TEST(KwizzoOptions, EachHostsRowNamesItsOptionsAndTheyGoOnlyWithThatHost) {
  struct Case {
    std::vector<std::string> arguments;
    // Null with an empty error means the options are valid but leave the host open, as with
    // "--colour red" alone.
    const host::HostEntry* host;  // the host the options name, when there is no error
    std::string error;
  };
  // The cases cover a value given as the next word or after '=', a value that fails its check, a
  // missing value, an option that picks its host, an option of a host not chosen, and two choices
  // that contradict each other. The full error text is compared, so a change of wording in the
  // parser has to be made here too.
  const std::vector<Case> cases = {
      {{}, nullptr, ""},
      {{"--colour", "red"}, nullptr, ""},
      {{"--colour=blue", "--host", "paint"}, &kPaint, ""},
      {{"--colour", "green"}, nullptr, "not a colour"},
      {{"--colour"}, nullptr, "option '--colour' needs a value"},
      {{"--tape", "t"}, &kTape, ""},
      {{"--host", "tape", "--tape", "t", "--record", "r"}, &kTape, ""},
      {{"--host", "tape"}, nullptr, "the tape host needs --tape FILE"},
      {{"--record", "r"}, nullptr, "--record is an option of the tape host (--tape)"},
      {{"--tape", "t", "--colour", "red"}, nullptr, "--colour is an option of the paint host (--host paint), not of the tape host"},
      {{"--tape", "t", "--host", "paint"}, nullptr, "--tape runs the tape host; it cannot go with --host paint"},
      {{"--host", "window2"}, nullptr, "this build has no 'window2' host; it has paint or tape"},
      {{"--glossy", "--colour", "red"}, &kPaint, ""},  // a switch takes nothing after it
      {{"--glossy=yes"}, nullptr, "option '--glossy' takes no value"},
  };
  for (const Case& c : cases) {
    const app::ParsedOptions parsed = app::parseOptions(c.arguments, kTable);
    const std::string what = testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.error, c.error) << what;
    // After an error the chosen host has no agreed value, so it is not compared.
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.host, c.host) << what;
  }
  const app::ParsedOptions painted = app::parseOptions({"--colour", "red", "--colour", "blue"}, kTable);
  EXPECT_EQ(painted.options.hostSettings.get("colour"), "blue") << "the last one given counts";
  // An option that was not given reads as nullopt, which keeps it distinct from one given with an
  // empty value.
  EXPECT_EQ(painted.options.hostSettings.get("tape"), std::nullopt);
  std::string error;
  // painted names no host, since --colour does not pick one, so this exercises the choice from the
  // table.
  EXPECT_EQ(app::chooseHost(painted.options, kTable, error), &kPaint) << "the first usable host";
  const std::string help = app::usageText(kTable);
  EXPECT_NE(help.find("paint or tape"), std::string::npos) << help;
  // The newlines and spaces are part of the check: the options stand under their host's heading,
  // and each description begins after 24 characters, here 2 + 11 for "--tape FILE" + 11 spaces.
  EXPECT_NE(help.find("\nThe tape host:\n  --tape FILE           the tape to play\n"), std::string::npos) << help;
  EXPECT_NE(help.find("\n  --glossy              a switch: no value\n"), std::string::npos) << help;
  // A switch has no value of its own, so its presence is stored as "yes".
  EXPECT_EQ(app::parseOptions({"--glossy"}, kTable).options.hostSettings.get("glossy"), "yes");
}

#ifdef KWIZZO_WITH_WINDOW
// Both display variables are removed from the environment, so the result is the same when the
// tests run on a desktop.
TEST(KwizzoProgram, AWindowAskedForWithoutADesktopIsAnErrorThatSaysSo) {
  kt::TempDir dir;
  const Result r = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + kKwizzo + " --host window --log /dev/null --drive A=" +
                                  dir.folder("a").string(),
                              dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("kwizzo: cannot open a window: "), std::string::npos) << r.err;
  EXPECT_TRUE(kt::fs::is_empty(dir.path() / "a")) << "the game did not start";
  // A display that does not answer is no desktop: without a terminal either, nothing to play in.
  const Result unanswered = runCommand("env -u WAYLAND_DISPLAY DISPLAY=:65000 " + kKwizzo +
                                           " --log /dev/null --drive A=" + dir.folder("a").string(),
                                       dir);
  EXPECT_EQ(unanswered.status, 2);
  EXPECT_NE(unanswered.err.find("no display or terminal to play in"), std::string::npos) << unanswered.err;
}
#endif

TEST(KwizzoProgram, ABadKeysFileStopsBeforeTheRunAndNamesTheLine) {
  kt::TempDir dir;
  kt::writeFile(dir.path() / "keys", "Space\n# fine so far\nCtrl-Q-X\n");
  const Result r = runCommand(kKwizzo + " --keys " + (dir.path() / "keys").string() + " --drive A=" +
                                  dir.folder("a").string(),
                              dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 3: unknown key 'Ctrl-Q-X'"), std::string::npos) << r.err;
  EXPECT_TRUE(kt::fs::is_empty(dir.path() / "a")) << "nothing ran: no qg.dat written";
}

TEST(KwizzoProgram, KeysFromStandardInputTraceToStandardOutputAndSound) {
  kt::TempDir dir;
  kt::Disks disks;
  kt::SettingsText settings;
  // Sound is switched on in the game's settings, since the test goes on to look for samples in the
  // WAV file.
  settings.sound = 1;
  kt::makeDisks(disks, settings);
  const auto wav = dir.path() / "title.wav";
  const Result r = runCommand(kKwizzo + " --keys - --trace - --wav " + wav.string() + " --adapters mono --drive A=" +
                                  disks.game.string() + " --drive B=" + disks.questions.string(),
                              dir, "Break\n");
  // Break ends a game with status 1; a run refused or failed at its options or files gives 2, so
  // the two can be told apart.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("{\"ev\":\"screen\""), std::string::npos);
  EXPECT_NE(r.out.find("{\"ev\":\"exit\""), std::string::npos);
  const std::string sound = kt::readFile(wav);
  // A plain PCM WAV file has a header of 44 bytes, so a longer file holds at least some sound.
  ASSERT_GT(sound.size(), 44u);
  EXPECT_EQ(sound.substr(0, 4), "RIFF");
  // Every line of the trace is JSON, as a strict parser reads it.
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) EXPECT_NO_THROW(testing_json::parse(line)) << line;
  // The last trace event gives the length of the run; the WAV holds that much sound.
  const auto lastLine = r.out.substr(r.out.rfind("{\"ev\""));
  const double ms = testing_json::parse(lastLine)["t"].number();
  // Two bytes make a sample and 48 samples a millisecond, so a run of 1000 ms should give 48000
  // samples in a file of 96044 bytes. Two samples either way are allowed for rounding.
  EXPECT_NEAR(static_cast<double>(sound.size() - 44) / 2, ms * 48, 2);
}

TEST(KwizzoProgram, ThePlayersDisksAreMadeFromTheBundledOnesOnce) {
  kt::TempDir dir;
  const auto data = dir.path() / "data";
  const std::string command = kKwizzo + " --keys - --data " + data.string() + " --adapters mono";
  // First run: the configuration menu, then Ctrl-Break at the title.
  Result r = runCommand(command, dir, "n\na\nb\nc\nd\na\nb\ny\nBreak\n");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(kt::readFile(data / "game-disk" / "hiscore.dat"), "00");
  // The first twelve digits, 097 098 099 100, equal the character codes of the a, b, c and d typed
  // in the menu, and the file ends with the two drives, A: and B:.
  EXPECT_EQ(kt::readFile(data / "game-disk" / "qg.dat"), "0970980991001000A:B:");
  EXPECT_TRUE(kt::fs::exists(data / "question-disk" / "CATEGORY.D"));
  EXPECT_TRUE(kt::fs::exists(data / "hard-disk" / "CATEGORY.A"));
  EXPECT_TRUE(kt::fs::exists(data / "hard-disk" / "hiscore.dat"));
  EXPECT_EQ(kt::readFile(data / "question-disk" / "CATEGORY.A"),
            kt::readFile(kt::fs::path(KWIZZO_BUNDLED_DISKS) / "question-disk" / "CATEGORY.A"));
  // The value differs from the "00" of the first run, so copying the bundled disk again would
  // show. The second run gets Break alone, because the configuration is already on the player's
  // disk.
  kt::writeFile(data / "game-disk" / "hiscore.dat", "55");
  r = runCommand(command, dir, "Break\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(kt::readFile(data / "game-disk" / "hiscore.dat"), "55") << "a second run keeps the player's disk";
}

TEST(KwizzoProgram, WhatComesFromOutsideIsCheckedAndShownSafely) {
  kt::TempDir dir;
  kt::Disks disks;
  kt::makeDisks(disks, kt::SettingsText{});
  const std::string drives = " --drive A=" + disks.game.string() + " --drive B=" + disks.questions.string();
  const auto keys = dir.path() / "keys";
  // The literal is split in two because a hex escape takes as many hex digits as follow, and the B
  // of Break is one: joined, it would read as \xBFB.
  kt::writeFile(keys, "\xEF\xBB\xBF" "Break\n");  // a byte-order mark first
  struct Case {
    const char* what;
    std::string arguments;
    int status;
    std::string message;  // in what it says on standard error
  };
  // The shell runs printf before the program starts, so the program gets the real bytes: octal 033
  // is escape, 377 is 0xFF, and 342 200 256 is U+202E in UTF-8. The messages must show them as
  // visible escapes. Writing to /dev/full fails for lack of space, and /etc/passwd is a file, so
  // no folder can be made there or below it.
  const std::vector<Case> cases = {
      {"a keys file with a byte-order mark", "--keys " + keys.string() + drives, 1, ""},
      {"an empty --data", "--keys " + keys.string() + " --data ''", 2, "--data needs a folder"},
      {"a trace that cannot be written", "--keys " + keys.string() + " --trace /dev/full" + drives, 2,
       "could not write the trace"},
      {"a WAV that cannot be written", "--keys " + keys.string() + " --wav /dev/full" + drives, 2,
       "could not write the WAV file"},
      {"a keys file that is a folder", "--keys " + dir.path().string() + drives, 2, "is not a file"},
      {"a device as the keys file", "--keys /dev/zero" + drives, 2, "is not a file"},
      {"control bytes in an option", "--adapters \"$(printf 'x\\033[2Jy\\377')\"", 2, "'x\\x1B[2Jy\\xFF'"},
      {"control bytes in --monitor", "--monitor \"$(printf 'x\\033[2J')\"", 2, "not 'x\\x1B[2J'"},
      {"control bytes in --pictures", "--pictures \"$(printf 'x\\033[2J')\"", 2, "not 'x\\x1B[2J'"},
      {"a right-to-left override in an option", "--adapters \"$(printf 'mono\\342\\200\\256')\"", 2,
       "not 'mono\\u202E'"},
      {"a --data folder that cannot be made", "--keys " + keys.string() + " --data /etc/passwd", 2,
       "cannot make '/etc/passwd'"},
      {"control bytes in a --data folder that cannot be made",
       "--keys " + keys.string() + " --data \"/etc/passwd/$(printf 'x\\033[2J\\357\\273\\277')\"", 2,
       "cannot make '/etc/passwd/x\\x1B[2J\\uFEFF'"},
  };
  for (const Case& c : cases) {
    const Result r = runCommand(kKwizzo + " " + c.arguments, dir);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    // An empty message is found in any text, so the byte-order mark case checks the status but
    // asks nothing of standard error here.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << c.what << ": a raw escape reached the terminal";
    EXPECT_EQ(r.err.find("\xE2\x80\xAE"), std::string::npos) << c.what << ": a raw override reached the terminal";
  }
  // A keys file of more than 16 MiB from standard input is refused, not read into memory for ever.
  const Result endless = runCommand("sh -c 'head -c 17000000 /dev/zero | " + kKwizzo + " --keys -" + drives + "'", dir);
  EXPECT_EQ(endless.status, 2) << endless.err;
  EXPECT_NE(endless.err.find("longer than 16 MiB"), std::string::npos) << endless.err;

  // Neither "new" nor "shots" exists yet, so the program has to make both levels.
  const auto shots = dir.path() / "new" / "shots";
  const Result r = runCommand(kKwizzo + " --keys " + keys.string() + " --shots " + shots.string() + drives, dir);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(kt::fs::exists(shots / "0001.png")) << "--shots makes its folder";
}

TEST(BankProgram, BuildCheckShowAndPosition) {
  kt::TempDir dir;
  std::string text = "title: Tiny\n";
  for (int i = 0; i < 40; ++i) {
    // The right answers go round a, b, c, d by i % 4, so 40 questions give ten of each, which is
    // the "A 10 (25.0%)" expected from check below.
    text += "q: Question number " + std::to_string(i) + " here?\na: One\nb: Two\nc: Three\nd: Four " +
            std::to_string(i) + "\nright: " + std::string(1, static_cast<char>('a' + i % 4)) + "\n";
  }
  kt::writeFile(dir.path() / "tiny.txt", text);
  const auto bank = (dir.path() / "CATEGORY.B").string();
  const std::string build = kBank + " build " + (dir.path() / "tiny.txt").string() + " -o ";
  Result r = runCommand(build + bank, dir);
  EXPECT_EQ(r.status, 1) << "check would call 40 records too few for a category";
  // A bank is a title of 20 bytes, a position of 10 digits and records of 153 bytes: 30 + 40 * 153
  // = 6150. The category B comes from the output's name, which is why "tiny.bank" further down is
  // refused.
  EXPECT_NE(r.err.find(bank + ": error: the file has 6150 bytes (40 records); a bank of category B holds 500"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("no bank written (--force writes it anyway)"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "what check finds goes with the source's errors, to standard error";
  EXPECT_FALSE(kt::fs::exists(bank));
  r = runCommand(build + (dir.path() / "tiny.bank").string(), dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tiny.bank: error: cannot tell the category"), std::string::npos) << r.err;
  EXPECT_FALSE(kt::fs::exists(dir.path() / "tiny.bank"));
  // The same build as the first, now forced; the bank it writes is used by the commands that
  // follow.
  r = runCommand(build + bank + " --force", dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("40 questions, \"Tiny\", written with --force"), std::string::npos) << r.out;

  r = runCommand(kBank + " check " + bank, dir);
  EXPECT_EQ(r.status, 1) << "40 records are too few for a category";
  EXPECT_NE(r.out.find("holds 500 records"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("A 10 (25.0%)"), std::string::npos) << r.out;

  r = runCommand(kBank + " position " + bank + " --quiz 2", dir);
  EXPECT_EQ(r.status, 0) << r.err;
  // The position is the byte offset of the next quiz's first record. A quiz has 20 records, so
  // quiz 2 starts at 30 + 20 * 153 = 3090. Quiz 3 would start at 6150, the end of this file, and
  // is refused below.
  EXPECT_EQ(kt::readFile(bank).substr(20, 10), "0000003090");
  r = runCommand(kBank + " position " + bank + " --quiz 3", dir);
  EXPECT_EQ(r.status, 2) << "quiz 3 would run past the last record";
  r = runCommand(kBank + " position " + bank + " --reset", dir);
  EXPECT_EQ(kt::readFile(bank).substr(20, 10), "0000000030");

  r = runCommand(kBank + " show " + bank + " --record 5", dir);
  EXPECT_EQ(r.status, 0);
  // Records are numbered from 0 but quizzes and questions from 1, so record 5 is question 6. Its
  // right answer is b, as 5 % 4 is 1.
  EXPECT_NE(r.out.find("record 5 (quiz 1, question 6)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("B) Two   <- right"), std::string::npos) << r.out;

  r = runCommand(kBank + " source " + bank, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("q: Question number 7 here?\na: One"), std::string::npos) << r.out;

  kt::writeFile(dir.path() / "bad.txt", "title: Bad\nq: 3 is a number?\na: x\nb: y\nc: z\nd: w\nright: a\n");
  r = runCommand(kBank + " build " + (dir.path() / "bad.txt").string() + " -o " + (dir.path() / "bad.A").string(), dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bad.txt:2: question 1 begins with '3'"), std::string::npos) << r.err;
  EXPECT_FALSE(kt::fs::exists(dir.path() / "bad.A"));
}

TEST(BankProgram, CheckOnASourceGivesEachWarningAtItsLine) {
  kt::TempDir dir;
  std::string text = "# two questions of one quiz that answer each other\ntitle: Pairs\n";
  text += "q: On which continent is Brazil?\na: South America\nb: Africa\nc: Asia\nd: Europe\nright: a\n";
  text += "\nq: Which is the largest country | of South America?\na: Peru\nb: Brazil\nc: Chile\nd: Bolivia\nright: b\n";
  kt::writeFile(dir.path() / "pairs.txt", text);
  const auto source = (dir.path() / "pairs.txt").string();

  Result r = runCommand(kBank + " check " + source, dir);
  EXPECT_EQ(r.status, 0) << "warnings do not make a source wrong: " << r.err;
  // The two questions give each other away: Brazil stands in the first one's text and is the
  // second's answer, and America works the other way round. Each warning is placed at the question
  // whose answer is revealed.
  EXPECT_NE(r.err.find(source + ":3: warning: question 1, in quiz 1: its right answer \"South America\" is given "
                                "away by question 2 (" + source + ":10): \"America\" in its text\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(source + ":10: warning: question 2, in quiz 1: its right answer \"Brazil\""), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find(source + " (source, \"Pairs\"): good (its size is checked with --category)"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("warning"), std::string::npos) << "warnings go to standard error: " << r.out;

  // The name pairs.txt tells no category, so the size is judged only once --category is given. The
  // size reported is that of the bank the source would make: 30 + 2 * 153 = 336 bytes.
  r = runCommand(kBank + " check --category C " + source, dir);
  EXPECT_EQ(r.status, 1) << "two questions are too few for category C";
  EXPECT_NE(r.err.find(source + ": error: the file has 336 bytes (2 records)"), std::string::npos) << r.err;

  // build gives the same warnings, at the same lines
  r = runCommand(kBank + " build " + source + " -o " + (dir.path() / "CATEGORY.C").string() + " --force", dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(source + ":10: warning: question 2, in quiz 1:"), std::string::npos) << r.err;
}

// A source of `count` questions "Question number <i> here?" (answers "One <i>"
// to "Four <i>"), right a, b, c, d in turn.
std::string tinySource(int count, const std::string& title = "Tiny") {
  std::string text = "title: " + title + "\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    text += "q: Question number " + n + " here?\na: One " + n + "\nb: Two " + n + "\nc: Three " + n + "\nd: Four " + n +
            "\nright: " + std::string(1, static_cast<char>('a' + i % 4)) + "\n";
  }
  return text;
}

TEST(BankProgram, FillMakesAPlayableBankOfAFewQuestionsTheSameWayForTheSameSeed) {
  kt::TempDir dir;
  kt::writeFile(dir.path() / "tiny.txt", tinySource(40));
  const std::string build = kBank + " build " + (dir.path() / "tiny.txt").string() + " -o ";
  const auto bank = (dir.path() / "CATEGORY.B").string();
  Result r = runCommand(build + bank + " --fill", dir);
  ASSERT_EQ(r.status, 0) << r.err;
  // 500 places shared among 40 questions is 12.5 each, hence 12 or 13 times.
  EXPECT_NE(r.err.find("tiny.txt: warning: 40 questions for a bank of category B, which holds 500; --fill asks them "
                       "again in new orders, with their answers shuffled, so each comes 12 or 13 times in the bank"),
            std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("asks the same question"), std::string::npos) << "the repeats are asked for: " << r.err;
  EXPECT_EQ(r.out, bank + ": 500 questions (40 of them different), \"Tiny\"\n");
  const std::string first = kt::readFile(bank);
  // A full bank of category B: 30 + 500 * 153 = 76530 bytes.
  EXPECT_EQ(first.size(), 76530u);
  r = runCommand(kBank + " check " + bank, dir);
  EXPECT_EQ(r.status, 0) << r.out;

  struct Again {
    std::string options;
    bool same;            // the same bank as the first
    bool sourceAsWritten;  // the source's own 40 questions as written
  };
  // The part of a filled bank that holds the title, the position and the first 40 records: 6150
  // bytes. Filling leaves the source's questions there in their own order and puts the repeats
  // after them.
  const std::size_t written = 30 + 153 * 40;
  // Leaving out the seed gives the same bank as seed 1. Seed 2 changes the repeats but not the
  // first 40 records, while --shuffle-answers reaches those as well.
  for (const Again& c : {Again{" --fill", true, true}, Again{" --fill --seed 1", true, true},
                         Again{" --fill --seed 2", false, true}, Again{" --shuffle-answers --fill", false, false}}) {
    const auto again = (dir.path() / "again.B").string();
    r = runCommand(build + again + c.options, dir);
    ASSERT_EQ(r.status, 0) << c.options << ": " << r.err;
    const std::string bytes = kt::readFile(again);
    EXPECT_EQ(bytes == first, c.same) << c.options;
    EXPECT_EQ(bytes.compare(0, written, first, 0, written) == 0, c.sourceAsWritten) << c.options;
  }

  for (const auto& [options, message] : std::vector<std::pair<std::string, std::string>>{
           {(dir.path() / "tiny.bank").string() + " --fill", "--fill needs the bank's category"},
           {bank + " --seed 3", "--seed goes with --fill or --shuffle-answers"},
           {bank + " --fill --seed x", "--seed takes a number"},
       }) {
    r = runCommand(build + options, dir);
    EXPECT_EQ(r.status, 2) << options;
    EXPECT_NE(r.err.find(message), std::string::npos) << options << ": " << r.err;
  }
}

TEST(BankProgram, BuildTellsWhatCheckFindsAtTheLineOfTheSource) {
  kt::TempDir dir;
  std::string text = tinySource(499);  // question 500 (line 2996) asks question 3 (line 14) again
  // Its answers all differ from those of question 3, so the warning must come from the question's
  // text alone. It also brings the source to the 500 a bank of category A needs, so no --force is
  // used.
  text += "q: Question number 2 here?\na: Uno\nb: Dos\nc: Tres\nd: Cuatro\nright: d\n";
  kt::writeFile(dir.path() / "big.txt", text);
  const auto bank = (dir.path() / "CATEGORY.A").string();
  const Result r = runCommand(kBank + " build " + (dir.path() / "big.txt").string() + " -o " + bank, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  // Standard error is compared whole, so any further warning fails the test.
  EXPECT_EQ(r.err, (dir.path() / "big.txt").string() + ":2996: warning: question 500 asks the same question as question 3 (" +
                       (dir.path() / "big.txt").string() + ":14)\n");
  EXPECT_EQ(r.out, bank + ": 500 questions, \"Tiny\"\n");
}

TEST(BankProgram, PositionLeavesABankAloneWhileAGameHoldsItsDisk) {
  kt::TempDir dir;
  const kt::fs::path disk = dir.folder("disk");
  kt::writeFile(disk / "CATEGORY.D", kt::fixtureBank(4, 260));
  const std::string position = kBank + " position " + (disk / "CATEGORY.D").string();
  {
    // The lock is held by the test's own process and the tool runs in another, so this shows that
    // the lock works between processes. The inner block ends its life before the last run, which
    // then succeeds.
    host::FolderLocks game;  // the lock a running game takes on the disks it plays on
    std::string error;
    ASSERT_EQ(game.lock(disk, error), host::FolderLocks::Result::Locked) << error;
    const Result r = runCommand(position + " --quiz 2", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the disk in '" + disk.string() + "' is in use by a running Kwizzo; quit the game"),
              std::string::npos) << r.err;
    // The ten digits still give the first record, so the refused command did not write before it
    // found the lock.
    EXPECT_EQ(kt::readFile(disk / "CATEGORY.D").substr(20, 10), "0000000030");
    EXPECT_EQ(runCommand(position, dir).status, 0) << "showing the position changes nothing";
  }
  const Result r = runCommand(position + " --quiz 2", dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(kt::readFile(disk / "CATEGORY.D").substr(20, 10), "0000003090");
}

TEST(BankProgram, MessagesSayWhatIsWrongAndWhatToDo) {
  kt::TempDir dir;
  const std::string sourceFile = (dir.path() / "tiny.txt").string();
  const std::string sourceText = tinySource(40);
  kt::writeFile(sourceFile, sourceText);
  kt::writeFile(dir.path() / "bom.txt", "\xEF\xBB\xBF" + tinySource(40));
  // 20 bytes of title, 10 of position and 100 more make 130; 100 is not a multiple of the 153-byte
  // record, so the file is no whole bank.
  kt::writeFile(dir.path() / "short.B", "Tiny                0000000030" + std::string(100, ' '));
  struct Case {
    std::string arguments;
    int status;
    std::string message;  // in standard error, or standard output for check
  };
  const std::string missing = (dir.path() / "no-such-folder").string();
  const Case cases[] = {
      {"check " + (dir.path() / "gone.A").string() + " " + missing, 1, "gone.A: no such file or folder\n"},
      {"source " + sourceFile, 1, "'" + sourceFile + "' is not a bank: it is a text of lines, such as a question source"},
      {"show " + sourceFile, 1, "is not a bank: it is a text of lines"},
      {"position " + sourceFile + " --reset", 1, "is not a bank: it is a text of lines"},
      {"source " + (dir.path() / "short.B").string(), 1, "its 130 bytes are not a title, a position and whole records"},
      {"build " + (dir.path() / "bom.txt").string() + " -o " + (dir.path() / "bom.B").string() + " --force", 0, ""},
      {"build " + sourceFile + " -o " + missing + "/CATEGORY.B --force", 1,
       "cannot write '" + missing + "/CATEGORY.B': there is no folder '" + missing + "'; make it first with mkdir -p '" +
           missing + "'"},
      {"build " + sourceFile + " -o " + sourceFile + "/CATEGORY.B --fill", 1,
       "cannot write '" + sourceFile + "/CATEGORY.B': '" + sourceFile + "' is not a folder"},
      {"build " + sourceFile + " -o " + dir.path().string() + " --category A --force", 1,
       "cannot write '" + dir.path().string() + "': it is a folder"},
  };
  for (const Case& c : cases) {
    const Result r = runCommand(kBank + " " + c.arguments, dir);
    EXPECT_EQ(r.status, c.status) << c.arguments << ": " << r.err;
    // What check finds in a bank goes to standard output, while the other commands report to
    // standard error, so the text to search depends on the command.
    const std::string& said = c.arguments.rfind("check", 0) == 0 ? r.out : r.err;
    EXPECT_NE(said.find(c.message), std::string::npos) << c.arguments << ": " << said;
  }
  // The cases include a --reset on this file, which would have written a position over part of its
  // text.
  EXPECT_EQ(kt::readFile(sourceFile), sourceText) << "position left the source alone";
  // The byte-order mark must not reach the bank: the title field is "Tiny" padded with spaces to
  // 20 bytes.
  EXPECT_EQ(kt::readFile(dir.path() / "bom.B").substr(0, 20), "Tiny                ");
}

TEST(FontProgram, ArgumentsOutsideWhatTheFontHoldsAreRefusedWithTheRange) {
  kt::TempDir dir;
  const std::string font = (kt::fs::path(KWIZZO_BUNDLED_DISKS) / "game-disk" / "qg.fnt").string();
  // The font has to be installed at this path for the successful build at the end of the test.
  const std::string hershey = "/usr/share/hershey-fonts/futural.jhf";
  const std::string out = (dir.path() / "qg.fnt").string();
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  };
  // The first --char value is one letter outside ASCII that takes two bytes in UTF-8, and 0 and
  // 201 lie just outside the range of heights. Bad arguments give 2; a missing output folder is a
  // failure of the work itself and gives 1.
  const Case cases[] = {
      {"show " + font + " --char \xC3\xA9", 2, "--char takes one printable ASCII character (codes 32 to 126)"},
      {"show " + font + " --char KK", 2, "not 'KK'"},
      {"show " + font + " --char", 2, "--char needs a character"},
      {"show " + font + " --colour red", 2, "unexpected '--colour'"},
      {"build " + hershey + " -o " + out + " --cap-height 0", 2, "the capitals' height in pixels, from 1 to 200"},
      {"build " + hershey + " -o " + out + " --cap-height 18px", 2, "not '18px'"},
      {"build " + hershey + " -o " + out + " --cap-height 201", 2, "from 1 to 200"},
      {"build " + hershey + " -o " + dir.path().string() + "/none/qg.fnt", 1, "there is no folder"},
  };
  for (const Case& c : cases) {
    const Result r = runCommand(kFont + " " + c.arguments, dir);
    EXPECT_EQ(r.status, c.status) << c.arguments;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.arguments;
  }
  EXPECT_FALSE(kt::fs::exists(out));
  // A height with a fraction is accepted, unlike "18px" above, which starts with a number but has
  // other text after it.
  Result r = runCommand(kFont + " build " + hershey + " -o " + out + " --cap-height 12.5", dir);
  EXPECT_EQ(r.status, 0) << r.err;
  r = runCommand(kFont + " show " + out + " --char K", dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("character 75 'K'"), std::string::npos) << r.out;
  // 74 is J, the character just before K, so its absence shows that --char limits the listing.
  EXPECT_EQ(r.out.find("character 74"), std::string::npos) << "only K";
}

}  // namespace
