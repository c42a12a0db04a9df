// The terminal host end to end, under tmux: a whole game typed with send-keys
// and read back with capture-pane, against the script host's screens for the
// same keys; and the terminal given back after the game is killed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "scenario_support.h"
#include "sound_support.h"

namespace {

using namespace std::chrono_literals;

std::string shell(const std::string& command) { return kt::shellOutput(command); }

std::string quote(const std::string& text) { return "'" + text + "'"; }

// A tmux server of the test's own, with one window (80x25 unless asked). Each
// server has a socket of its own: a kill-server returns before the server has
// gone, and a new session on the same socket may reach the dying server and
// fail with "server exited unexpectedly".
class Tmux {
 public:
  explicit Tmux(const std::string& command, int columns = 80, int rows = 25)
      : socket_("kwizzo-test-" + std::to_string(::getpid()) + "-" + std::to_string(++servers_)), rows_(rows) {
    shell("tmux -L " + socket_ + " -f /dev/null new-session -d -s game -x " + std::to_string(columns) + " -y " +
          std::to_string(rows) + " " + quote(command));
    shell("tmux -L " + socket_ + " set -s escape-time 0");
  }
  void resize(int columns, int rows) {
    shell("tmux -L " + socket_ + " resize-window -t game -x " + std::to_string(columns) + " -y " +
          std::to_string(rows));
    rows_ = rows;
  }
  ~Tmux() { shell("tmux -L " + socket_ + " kill-server 2>/dev/null"); }

  void keys(const std::string& names) { shell("tmux -L " + socket_ + " send-keys -t game " + names); }
  std::vector<std::string> rows() {
    const std::string text = shell("tmux -L " + socket_ + " capture-pane -p -t game");
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
      const auto end = text.find('\n', start);
      out.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    out.resize(static_cast<std::size_t>(std::max(rows_, 25)));
    return out;
  }
  std::string format(const std::string& what) {
    std::string out = shell("tmux -L " + socket_ + " display -p -t game " + quote(what));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // Waits until row `row` holds `text` from column `column`.
  bool waitFor(int row, int column, const std::string& text, std::chrono::milliseconds limit = 15s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      const auto r = rows();
      if (cells(r[static_cast<std::size_t>(row)], column, codePoints(text)) == text) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  static int codePoints(const std::string& utf8) { return static_cast<int>(kt::decodeUtf8(utf8).size()); }

  static std::string cells(const std::string& utf8, int column, int count) {
    std::u32string wide = kt::decodeUtf8(utf8);
    wide.resize(std::max<std::size_t>(wide.size(), static_cast<std::size_t>(column + count)), U' ');
    return kt::encodeUtf8(std::u32string_view(wide).substr(static_cast<std::size_t>(column), static_cast<std::size_t>(count)));
  }

 private:
  static inline int servers_ = 0;  // made so far by this test program
  std::string socket_;
  int rows_;
};

// Every cell of the terminal against the script host's screen, but for
// blinking cells, which the terminal may catch in their dark phase.
void expectSameScreen(const std::vector<std::string>& terminal, const kt::Value& screen, const std::string& what) {
  int differences = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      if ((kt::screenAttribute(screen, row, column) & 0x80) != 0) continue;
      const std::string expected = kt::screenText(screen, row, column, 1);
      const std::string shown = Tmux::cells(terminal[static_cast<std::size_t>(row)], column, 1);
      if (expected != shown && ++differences <= 5) {
        ADD_FAILURE() << what << ": row " << row << " column " << column << " shows '" << shown << "', not '"
                      << expected << "'";
      }
    }
  }
  EXPECT_EQ(differences, 0) << what;
}

const kt::Value* screenWith(const kt::Trace& trace, int row, int column, const std::string& text) {
  for (const kt::Value* s : trace.all("screen")) {
    if (kt::screenText(*s, row, column, Tmux::codePoints(text)) == text) return s;
  }
  return nullptr;
}

bool haveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// Whether some row of the pane holds `text`, within `limit`.
bool paneShows(Tmux& tmux, const std::string& text, std::chrono::milliseconds limit = 60s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    for (const std::string& row : tmux.rows()) {
      if (row.find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// An interactive shell (with job control, as a player's is) in a home of its
// own: no profile, its history and the game's default data folder there.
std::string interactiveShell(const kt::fs::path& home) {
  return "env -u DISPLAY -u WAYLAND_DISPLAY -u MAKEFLAGS -u MAKELEVEL -u MFLAGS HOME=" + home.string() +
         " XDG_DATA_HOME= XDG_STATE_HOME= bash --norc --noprofile -i";
}

TEST(TerminalHost, AWholeGameShowsWhatTheScriptHostShows) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  kt::Disks disks;
  kt::makeDisks(disks, std::nullopt);
  const std::string command = std::string(KWIZZO_PROGRAM) + " --host terminal --adapters mono --log /dev/null" +
                              " --drive A=" + disks.game.string() + " --drive B=" + disks.questions.string();
  // A shell stays after the game, so that the pane can be asked about the screen.
  const auto script = disks.dir.path() / "run.sh";
  kt::writeFile(script, command + "\nsleep 30\n");
  Tmux tmux("sh " + script.string());

  // The same keys for the script host. Each answer is typed together with the
  // key that starts its question, so it waits in the buffer and is taken at the
  // first step of the countdown however the real time falls.
  std::string keys = "n\na\nb\nc\nd\na\nb\ny\nSpace\nSpace\nn\n1\nn\n";
  for (std::size_t q = 0; q < 20; ++q) keys += "Space\n+0 " + kt::rightKey(q) + "\n";
  keys += "Space\n";
  keys += "Space\nEnd\nSpace\n";

  ASSERT_TRUE(tmux.waitFor(2, 1, "The Kwizzo Zyntrix Configuration Menu"));
  for (const char* k : {"n", "a", "b", "c", "d", "a", "b", "y"}) tmux.keys(k);
  ASSERT_TRUE(tmux.waitFor(18, 12, "Hit Spacebar to begin, or R to Reconfigure options."));
  const auto title = tmux.rows();
  tmux.keys("Space");
  ASSERT_TRUE(tmux.waitFor(6, 21, "A Note about Public Supported Software"));
  tmux.keys("Space");
  ASSERT_TRUE(tmux.waitFor(10, 22, "Do you want instructions?"));
  tmux.keys("n");
  ASSERT_TRUE(tmux.waitFor(8, 25, "Select a Category"));
  tmux.keys("1");
  ASSERT_TRUE(tmux.waitFor(9, 22, "      Select the level of play:"));
  tmux.keys("n");
  ASSERT_TRUE(tmux.waitFor(10, 27, "Hit any key to begin play."));
  std::vector<std::string> firstQuestion;
  for (std::size_t q = 0; q < 20; ++q) {
    tmux.keys("Space " + kt::rightKey(q));
    ASSERT_TRUE(tmux.waitFor(6, 23, "Question 1-" + std::to_string(q) + " ")) << q;
    const int markerRow = 10 + 2 * (kt::fixtureRight(q) - 1);
    ASSERT_TRUE(tmux.waitFor(markerRow, 24, "--►")) << q;
    ASSERT_TRUE(tmux.waitFor(22, 21, "099")) << q;
    if (q == 0) firstQuestion = tmux.rows();
  }
  tmux.keys("Space");
  ASSERT_TRUE(tmux.waitFor(10, 20, "        Your Score was: 78"));
  ASSERT_TRUE(tmux.waitFor(22, 64, "078"));
  const auto score = tmux.rows();
  tmux.keys("Space");
  ASSERT_TRUE(tmux.waitFor(13, 22, "       or End to Quit Game."));
  tmux.keys("End");
  ASSERT_TRUE(tmux.waitFor(12, 20, "    Hit any key now to leave game"));
  const auto ending = tmux.rows();
  tmux.keys("Space");
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = tmux.format("#{alternate_on}") == "0";
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(ended) << "the game gave the main screen back";
  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat"), "78");

  kt::Disks again;
  kt::makeDisks(again, std::nullopt);
  const kt::Trace trace = kt::run(kt::RunConfig::forDisks(again), keys);
  ASSERT_EQ(trace.exitStatus(), 0);
  const kt::Value* scriptTitle = screenWith(trace, 18, 12, "Hit Spacebar to begin, or R to Reconfigure options.");
  const kt::Value* scriptQuestion = screenWith(trace, 10, 24, "--►  A) Answer A of 0");
  const kt::Value* scriptScore = screenWith(trace, 10, 20, "        Your Score was: 78");
  const kt::Value* scriptEnding = screenWith(trace, 12, 20, "    Hit any key now to leave game");
  ASSERT_TRUE(scriptTitle && scriptQuestion && scriptScore && scriptEnding);
  expectSameScreen(title, *scriptTitle, "the title");
  expectSameScreen(firstQuestion, *scriptQuestion, "the first question");
  expectSameScreen(score, *scriptScore, "the score");
  expectSameScreen(ending, *scriptEnding, "the ending");
}

// The terminal's line settings after the game died of `signal`.
void expectTerminalGivenBack(const std::string& signal) {
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  const auto pidFile = disks.dir.path() / "pid";
  const auto sttyFile = disks.dir.path() / "stty";
  const std::string game = std::string(KWIZZO_PROGRAM) + " --host terminal --adapters mono --log /dev/null --drive A=" +
                           disks.game.string() + " --drive B=" + disks.questions.string();
  // The game runs in the foreground under a shell that looks at the terminal after it.
  const auto script = disks.dir.path() / "run.sh";
  kt::writeFile(script, "ulimit -c 0\nsh -c 'echo $$ > " + pidFile.string() + "; exec " + game + "'\nstty -a > " +
                            sttyFile.string() + "\nsleep 30\n");
  Tmux tmux("sh " + script.string());
  ASSERT_TRUE(tmux.waitFor(18, 12, "Hit Spacebar to begin")) << signal;
  EXPECT_EQ(tmux.format("#{alternate_on}"), "1");
  const std::string pid = kt::readFile(pidFile);
  shell("kill -" + signal + " " + pid);
  for (int i = 0; i < 250 && !kt::fs::exists(sttyFile); ++i) std::this_thread::sleep_for(20ms);
  for (int i = 0; i < 50 && kt::fs::file_size(sttyFile) == 0; ++i) std::this_thread::sleep_for(20ms);
  const std::string stty = kt::readFile(sttyFile);
  EXPECT_NE(stty.find(" icanon"), std::string::npos) << signal << ": " << stty;
  EXPECT_NE(stty.find(" echo "), std::string::npos) << signal;
  EXPECT_EQ(stty.find("-icanon"), std::string::npos) << signal;
  EXPECT_EQ(tmux.format("#{alternate_on}"), "0") << signal << ": back on the main screen";
}

TEST(TerminalHost, KilledWithSigtermTheTerminalIsGivenBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  expectTerminalGivenBack("TERM");
}

TEST(TerminalHost, CrashingWithSigsegvTheTerminalIsGivenBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  expectTerminalGivenBack("SEGV");
}

// The game on monochrome disks of its own, with a shell staying after it.
struct MonoGame {
  kt::Disks disks;
  std::string command;
  std::string script;
  MonoGame() {
    kt::makeDisks(disks, kt::monoSettings());
    command = std::string(KWIZZO_PROGRAM) + " --host terminal --adapters mono --log /dev/null" +
              " --drive A=" + disks.game.string() + " --drive B=" + disks.questions.string();
    script = (disks.dir.path() / "run.sh").string();
    kt::writeFile(script, command + "\nsleep 30\n");
  }
};

// With sound on, what the terminal's sound card got (SDL's disk driver
// writes it to a file) is the script host's WAV of the same run, sound for
// sound and sample for sample, a fixed latency later.
TEST(TerminalHost, TheSoundCardGetsTheScriptHostsWavSampleForSample) {
  if (kt::kSanitizedBuild) GTEST_SKIP() << kt::kNoRealTimeSoundUnderSanitizer;
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  kt::SettingsText settings;
  settings.sound = 1;
  kt::Disks disks;
  kt::makeDisks(disks, settings);
  const std::vector<std::int16_t> reference = kt::titleWav(disks);
  ASSERT_GE(kt::soundsOf(reference).size(), 10u) << "the title's notes and bursts";
  const kt::CardRecorder card(disks.dir.path() / "card.raw");
  ASSERT_TRUE(card.ready());
  const std::string script = (disks.dir.path() / "run.sh").string();
  const std::vector<std::string> environment = card.environment();
  kt::writeFile(script, environment[0] + " " + environment[1] + " " + KWIZZO_PROGRAM +
                            " --host terminal --adapters mono --log /dev/null --drive A=" + disks.game.string() +
                            " --drive B=" + disks.questions.string() + "\nsleep 30\n");
  Tmux tmux("sh " + script);
  for (int i = 0; i < 300 && !kt::playedThrough(reference, card.samples()); ++i) {
    std::this_thread::sleep_for(100ms);
  }
  tmux.keys("C-c");
  EXPECT_EQ(kt::soundDifferences(reference, card.samples()), "");
}

// The sound card opens on a thread of its own, and it may still be opening when
// the player quits. What the sound system says meanwhile goes where the game's
// standard error went while it played, never onto the terminal it gave back.
// ALSA's configuration is a pipe here, so that the opening waits in the middle
// until the test has seen the game leave its screen.
TEST(TerminalHost, WhatTheSoundSaysWhileTheGameEndsStaysOffTheTerminal) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  const MonoGame game;
  const kt::fs::path pipe = game.disks.dir.path() / "alsa.conf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string script = (game.disks.dir.path() / "alsa.sh").string();
  kt::writeFile(script, "ALSA_CONFIG_PATH=" + pipe.string() + " SDL_AUDIODRIVER=alsa " + game.command +
                            "\necho game-ended-$?\nsleep 30\n");
  Tmux tmux("sh " + script);
  ASSERT_TRUE(paneShows(tmux, "Hit Spacebar to begin"));
  // A writer opens without waiting only once the sound system reads the pipe;
  // held open, the pipe keeps it waiting for the rest of its configuration.
  const auto writer = [&pipe] { return ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK); };
  int held = -1;
  for (const auto end = std::chrono::steady_clock::now() + 30s; held < 0 && std::chrono::steady_clock::now() < end;) {
    held = writer();
    if (held < 0) std::this_thread::sleep_for(20ms);
  }
  ASSERT_GE(held, 0) << "the sound system reads ALSA's configuration";

  tmux.keys("C-c");  // Ctrl-Break: the game ends at once
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (tmux.format("#{alternate_on}") != "0" && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(tmux.format("#{alternate_on}"), "0") << "the game has given the terminal back";
  // Now a configuration that ALSA complains of, as often as it reads it, until the game is gone.
  const auto complain = [](int fd) {
    const std::string wrong = "not a configuration {\n";
    EXPECT_EQ(::write(fd, wrong.data(), wrong.size()), static_cast<ssize_t>(wrong.size()));
    ::close(fd);
  };
  const auto shows = [&tmux](const std::string& text) {
    const auto rows = tmux.rows();
    return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.find(text) != row.npos; });
  };
  complain(held);
  while (!shows("game-ended-") && std::chrono::steady_clock::now() < end) {
    if (const int fd = writer(); fd >= 0) complain(fd);
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(shows("game-ended-1")) << "Ctrl-Break ended the game";
  for (const std::string& row : tmux.rows()) EXPECT_EQ(row.find("ALSA"), std::string::npos) << row;
}

TEST(TerminalHost, InALargerTerminalTheGameSitsInTheMiddle) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  const MonoGame game;
  Tmux tmux("sh " + game.script, 200, 60);
  // 26 rows (the frame and the status line) in 60: from row 17; 80 columns in 200: from column 60.
  ASSERT_TRUE(tmux.waitFor(17 + 18, 60 + 12, "Hit Spacebar to begin, or R to Reconfigure options."));
  EXPECT_TRUE(tmux.waitFor(17 + 25, 60, " A: game   B: questions"));
  const auto rows = tmux.rows();
  for (int row = 0; row < 17; ++row) EXPECT_EQ(rows[static_cast<std::size_t>(row)], "") << "row " << row;
  EXPECT_EQ(Tmux::cells(rows[20], 0, 60), std::string(60, ' ')) << "nothing left of the frame";
}

// tmux's default window is 80x24: the screens whose last row is empty show
// there; the others ask for the 25th row.
TEST(TerminalHost, InATerminalOneRowShortTheScreensWithAnEmptyLastRowShow) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* adapters;
    const char* menu;
  };
  for (const Case& c : {Case{"mono", "The Kwizzo Zyntrix Configuration Menu"},
                        Case{"colour", "C o n f i g u r a t i o n   M e n u"}}) {
    kt::Disks disks;
    kt::makeDisks(disks, std::nullopt);
    const auto script = disks.dir.path() / "run.sh";
    kt::writeFile(script, std::string(KWIZZO_PROGRAM) + " --host terminal --adapters " + c.adapters +
                              " --log /dev/null --drive A=" + disks.game.string() +
                              " --drive B=" + disks.questions.string() + "\nsleep 30\n");
    Tmux tmux("sh " + script.string(), 80, 24);
    const std::string message = "Kwizzo needs a terminal of 80x25; this one is 80x24.";
    ASSERT_TRUE(paneShows(tmux, c.menu)) << c.adapters << ": the settings menu leaves its last row empty";
    EXPECT_FALSE(paneShows(tmux, message, 0ms)) << c.adapters;
    for (const char* k : {"n", "a", "b", "c", "d", "a", "b", "y"}) tmux.keys(k);
    EXPECT_TRUE(paneShows(tmux, message)) << c.adapters << ": the title's frame reaches the last row";
    EXPECT_TRUE(paneShows(tmux, "tmux resize-window -y 25 gives this window its 25th row.")) << c.adapters;
    tmux.resize(80, 25);
    EXPECT_TRUE(c.adapters == std::string("mono") ? tmux.waitFor(18, 12, "Hit Spacebar to begin")
                                                  : paneShows(tmux, "▀▀▀▀▀▀▀▀"))
        << c.adapters << ": and shows once there is room";
  }
}

// The game in tmux (80x26: a row for the status line) on disks of its own,
// with `before` run by the shell that starts it.
std::string gameScript(const kt::Disks& disks, const std::string& adapters, const std::string& before = "") {
  const auto script = disks.dir.path() / "run.sh";
  kt::writeFile(script, "sh -c \"" + before + "exec " + KWIZZO_PROGRAM + " --host terminal --adapters " + adapters +
                            " --log /dev/null --drive A=" + disks.game.string() + " --drive B=" +
                            disks.questions.string() + " --drive C=" + disks.dir.folder("hard-disk").string() +
                            "\"\nsleep 30\n");
  return "sh " + script.string();
}

// Settings that ask for the colour display, on a PC with only the monochrome
// one: the screen stays blank, as on such a PC, and the host says why.
TEST(TerminalHost, AScreenOnADisplayThisPcHasNotGotIsExplained) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  kt::Disks disks;
  kt::SettingsText colour;
  colour.mono = 0;
  colour.colour = 1;
  colour.colourMode = 1;
  kt::makeDisks(disks, colour);
  Tmux tmux(gameScript(disks, "mono"), 80, 26);
  const std::string notice = "the settings on the game disk ask for the colour display, which this PC has not got";
  EXPECT_TRUE(tmux.waitFor(25, 0, " the settings on the game disk ask for the colour display")) << "in the status line";
  const auto rows = tmux.rows();
  EXPECT_TRUE(std::any_of(rows.begin(), rows.begin() + 25,
                          [](const std::string& row) { return row.find("ask for the colour display") != std::string::npos; }))
      << "on the blank screen";
  EXPECT_EQ(tmux.format("#{pane_title}").rfind("Kwizzo: " + notice, 0), 0u) << "in the terminal's title";
}

// DOS's prompt on the blue settings menu is light blue on blue: the host says
// it in its status line and title until it is answered.
TEST(TerminalHost, DossPromptIsSaidBesideTheScreenUntilItIsAnswered) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  kt::Disks disks;
  kt::makeDisks(disks, std::nullopt);
  // Every write past 0 bytes fails (with SIGXFSZ ignored), as on a full disk: the settings cannot be saved.
  Tmux tmux(gameScript(disks, "colour", "trap '' XFSZ; ulimit -f 0; "), 80, 26);
  ASSERT_TRUE(paneShows(tmux, "C o n f i g u r a t i o n   M e n u"));
  const std::string titleBefore = tmux.format("#{pane_title}");
  for (const char* k : {"n", "a", "b", "c", "d", "a", "b", "y"}) tmux.keys(k);
  const std::string notice = "disk error: Write fault error writing drive A - press A, R or F";
  EXPECT_TRUE(tmux.waitFor(25, 0, " " + notice)) << "in the status line";
  EXPECT_EQ(tmux.format("#{pane_title}"), "Kwizzo: " + notice) << "in the terminal's title";
  tmux.keys("f");
  EXPECT_TRUE(tmux.waitFor(25, 0, " A: game")) << "answered: the disks again";
  EXPECT_EQ(tmux.format("#{pane_title}"), titleBefore) << "and the terminal's own title";
}

// From the title to the first question's countdown at Novice (a step of 105 ms),
// once it counts in the nineties.
bool startCountdown(Tmux& tmux) {
  if (!tmux.waitFor(18, 12, "Hit Spacebar to begin")) return false;
  for (const char* key : {"Space", "Space", "n", "1"}) tmux.keys(key);
  if (!tmux.waitFor(9, 22, "      Select the level of play:")) return false;
  tmux.keys("n");
  if (!tmux.waitFor(10, 27, "Hit any key to begin play.")) return false;
  tmux.keys("Space");
  return tmux.waitFor(22, 21, "09");
}

int timerShown(Tmux& tmux) { return std::stoi(Tmux::cells(tmux.rows()[22], 21, 3)); }

// Whether the countdown goes on: it shows `steps` fewer than `from`, however
// slowly a loaded machine lets it get there.
bool countsOn(Tmux& tmux, int from, int steps, std::chrono::milliseconds limit = 60s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (from - timerShown(tmux) >= steps) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// A stop of 2.5 s is some 24 steps of the Novice countdown: far fewer went, however loaded the machine.
constexpr int kStepsAcrossAStop = 12;

TEST(TerminalHost, TheClockStopsWhileTheTerminalIsTooSmall) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  const MonoGame game;
  Tmux tmux("sh " + game.script);
  ASSERT_TRUE(startCountdown(tmux));
  const auto timer = [&tmux] { return timerShown(tmux); };
  const int before = timer();
  tmux.resize(60, 20);
  ASSERT_TRUE(tmux.waitFor(10, 4, "Kwizzo needs a terminal of 80x25; this one is 60x20."));
  std::this_thread::sleep_for(2500ms);  // some 24 steps, had the clock run on
  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.waitFor(22, 11, "Timer ->"));
  const int after = timer();
  EXPECT_LE(before - after, kStepsAcrossAStop)
      << "the countdown goes on where it stopped (" << before << " then " << after << ")";
  EXPECT_TRUE(countsOn(tmux, after, 5)) << "and it runs on once the game shows again";
}

TEST(TerminalHost, AStopFromOutsideDoesNotRunTheClockAndTheKeysComeAtOnceAfterwards) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  // kill -STOP and -CONT from another shell; kill -TSTP, then fg, in an
  // interactive shell, whose job control is what a terminal stop needs; and
  // kill -STOP, then fg, where the shell puts the terminal in line mode while
  // the game cannot see it.
  struct Case {
    std::string signal;
    bool jobControl;
  };
  for (const Case& c : {Case{"STOP", false}, Case{"TSTP", true}, Case{"STOP", true}}) {
    const std::string what = "kill -" + c.signal + (c.jobControl ? ", then fg" : ", then kill -CONT");
    const MonoGame game;
    const kt::TempDir home;
    Tmux tmux(c.jobControl ? interactiveShell(home.path()) : "sh " + game.script);
    if (c.jobControl) tmux.keys(quote(game.command) + " Enter");
    ASSERT_TRUE(startCountdown(tmux)) << what;
    std::string pid = shell("pgrep -P " + tmux.format("#{pane_pid}") + " -x kwizzo");
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    ASSERT_FALSE(pid.empty()) << what;
    const int before = timerShown(tmux);
    shell("kill -" + c.signal + " " + pid);
    if (c.jobControl) {
      ASSERT_TRUE(paneShows(tmux, "Stopped")) << what;
    }
    std::this_thread::sleep_for(2500ms);  // some 24 steps, had the clock run on
    if (c.jobControl) {
      tmux.keys("fg Enter");
    } else {
      shell("kill -CONT " + pid);
    }
    ASSERT_TRUE(tmux.waitFor(22, 11, "Timer ->")) << what;
    std::this_thread::sleep_for(150ms);
    const int after = timerShown(tmux);
    EXPECT_LE(before - after, kStepsAcrossAStop) << what << ": the countdown goes on where it stopped (" << before << " then "
                                 << after << ")";
    EXPECT_TRUE(countsOn(tmux, after, 5)) << what << ": and it runs on afterwards";
    // The right answer, without Enter: the terminal is in raw mode again. Its
    // marker (which blinks) comes at once and the timer stops where it was;
    // had the key waited for an Enter, the countdown would have run out first.
    const int typedAt = timerShown(tmux);
    tmux.keys(kt::rightKey(0));
    ASSERT_TRUE(tmux.waitFor(10 + 2 * (kt::fixtureRight(0) - 1), 24, "--►", 60s)) << what;
    EXPECT_GE(timerShown(tmux), typedAt - kStepsAcrossAStop) << what << ": the key is taken as it is typed";
  }
}

// `make play` as the README has it: the project's own Makefile, in a scratch
// folder whose build steps do nothing and whose build has the game already.
// Ctrl-Z must stop make with the game, so that the shell has the terminal
// back, and `fg` must bring the game back.
TEST(TerminalHost, CtrlZUnderMakePlayGivesTheShellItsTerminalAndFgBringsTheGameBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  if (std::system("make --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "make is not installed";
  const kt::TempDir scratch;
  kt::fs::copy_file(kt::fs::path(KWIZZO_SOURCE_DIR) / "Makefile", scratch.path() / "Makefile");
  for (const auto& stub : {scratch.folder("scripts") / "install-deps.sh", scratch.folder("bin") / "cmake"}) {
    kt::writeFile(stub, "#!/bin/sh\nexit 0\n");
    kt::fs::permissions(stub, kt::fs::perms::owner_all);
  }
  kt::fs::create_symlink(KWIZZO_PROGRAM, scratch.folder("build") / "kwizzo");
  Tmux tmux(interactiveShell(scratch.folder("home")));
  tmux.keys(quote("cd " + scratch.path().string() + " && PATH=" + (scratch.path() / "bin").string() +
                  ":$PATH make play") +
            " Enter");
  ASSERT_TRUE(paneShows(tmux, "Configuration Menu")) << "the first start's settings";
  EXPECT_EQ(tmux.format("#{alternate_on}"), "1");

  tmux.keys("C-z");
  EXPECT_TRUE(paneShows(tmux, "Stopped")) << "the shell has the terminal again and says make stopped";
  EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
  tmux.keys("fg Enter");
  ASSERT_TRUE(paneShows(tmux, "Configuration Menu")) << "fg: the game again";
  EXPECT_EQ(tmux.format("#{alternate_on}"), "1");

  // Ctrl-C is Ctrl-Break, which ends the game; then make, and the shell is there again.
  tmux.keys("C-c");
  ASSERT_TRUE(paneShows(tmux, "Error 1")) << "make says the game ended on Ctrl-Break";
  tmux.keys(quote("echo kwizzo-$((6*7))") + " Enter");
  EXPECT_TRUE(paneShows(tmux, "kwizzo-42")) << "the shell takes commands again";
  EXPECT_TRUE(kt::fs::exists(scratch.path() / "home" / ".local" / "share" / "kwizzo"))
      << "the game played on the scratch home's data folder";
}

// What a test starts finds a home of the test's own: the game's default disks
// (and an interactive shell's history, the window manager's cache) go there,
// never into the home of the user who runs the tests.
TEST(TestHomes, EveryTestHasAnEmptyHomeOfItsOwnAndTheGameSeedsItsDisksThere) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  ASSERT_NE(kt::fs::weakly_canonical(home), kt::fs::weakly_canonical(user->pw_dir)) << "not the user's own home";
  ASSERT_TRUE(kt::fs::is_directory(home));
  ASSERT_TRUE(kt::fs::is_empty(home)) << home;
  for (const char* variable : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
    const char* value = std::getenv(variable);
    ASSERT_NE(value, nullptr) << variable;
    EXPECT_EQ(std::string(value).rfind(std::string(home) + "/", 0), 0u) << variable << "=" << value;
  }
  // The terminal host makes the default disks before it finds it has no terminal.
  const std::string command = std::string(KWIZZO_PROGRAM) + " --host terminal </dev/null >/dev/null 2>&1";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
  EXPECT_TRUE(kt::fs::is_directory(kt::fs::path(home) / ".local" / "share" / "kwizzo" / "game-disk"));
}

}  // namespace
