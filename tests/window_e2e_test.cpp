// The window host end to end, on an X server of the test's own: games typed
// into the real window with xdotool and its pixels read back from the server,
// against the script host's --shots pictures for the same keys; full screen;
// the ways to end the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <thread>

#include "host/disk_lock.h"
#include "host/exit_status.h"
#include "host/render/message_band.h"
#include "host/render/monitor_colours.h"
#include "scenario_support.h"
#include "sound_support.h"
#include "window_support.h"

namespace {

using namespace std::chrono_literals;

// Bounds on waits for events, far above what they take, for a machine loaded
// by the whole suite running side by side.
constexpr auto kScreenLimit = 30s;
constexpr auto kEndLimit = 30s;

// Every file on the disks, by name.
std::map<std::string, std::string> filesOf(const kt::Disks& disks) {
  std::map<std::string, std::string> files;
  for (const kt::fs::path& folder : {disks.game, disks.questions}) {
    for (const auto& entry : kt::fs::directory_iterator(folder)) {
      files[folder.filename().string() + "/" + entry.path().filename().string()] = kt::readFile(entry.path());
    }
  }
  return files;
}

// Disks for a first run: no settings yet, and the bundled game disk's stroke font.
void makeFirstRunDisks(kt::Disks& disks) {
  kt::makeDisks(disks, std::nullopt);
  for (const auto& entry : kt::fs::directory_iterator(kt::fs::path(KWIZZO_BUNDLED_DISKS) / "game-disk")) {
    if (entry.path().filename() == "qg.dat") continue;
    kt::fs::copy_file(entry.path(), disks.game / entry.path().filename(), kt::fs::copy_options::overwrite_existing);
  }
}

// kwizzo in a window on the display, with these disks and options.
struct WindowGame {
  WindowGame(const kt::XDisplay& display, const kt::Disks& disks, const std::vector<std::string>& options,
             const std::vector<std::string>& environment = {}, const std::string& logFile = "/dev/null")
      : log(disks.dir.path() / "window.out"), display_(display) {
    std::vector<std::string> arguments = {KWIZZO_PROGRAM, "--log", logFile, "--drive", "A=" + disks.game.string(),
                                          "--drive", "B=" + disks.questions.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<std::string> env = display.environment();
    env.insert(env.end(), environment.begin(), environment.end());
    game.emplace(arguments, env, log);
    window = display.findWindow("Kwizzo", kScreenLimit);
  }
  // For a failure's message: whether the game still runs, and what it printed.
  std::string output() {
    const std::optional<int> status = game->wait(std::chrono::milliseconds(0));
    return (status ? "the game ended with status " + std::to_string(*status) : std::string("the game runs")) +
           "; it printed: " + (kt::fs::exists(log) ? kt::readFile(log) : "") + "\nthe windows on " + display_.name() +
           ":\n" + display_.describeWindows();
  }

  kt::fs::path log;
  const kt::XDisplay& display_;
  std::optional<kt::Spawned> game;
  unsigned long window = 0;
};

std::string xdotoolName(const std::string& key) { return key == "Space" ? "space" : key; }

struct Display {
  const char* name;
  bool colour;
  std::vector<std::string> options;
  host::Monitor monitor;
  std::vector<std::string> firstRun;  // the settings menu's keys
};

void PrintTo(const Display& d, std::ostream* out) { *out << d.name; }

class WindowGameTest : public testing::TestWithParam<Display> {};

// The first run's settings menu, the title, the notice, no instructions,
// category 1 and Novice, each screen as the script host showed it, then the
// first question answered at the first step of its countdown; the settings
// saved are the script host's, and Ctrl+Pause ends the game without a change.
TEST_P(WindowGameTest, AFirstRunAndAQuestionShowWhatTheScriptHostShows) {
  const Display& d = GetParam();
  std::vector<std::string> keys = d.firstRun;
  for (const char* k : {"Space", "Space", "n", "1", "n"}) keys.emplace_back(k);
  std::string keysFile;
  for (const std::string& k : keys) keysFile += k + "\n";
  keysFile += "Space\n+0 " + kt::rightKey(0) + "\n";

  kt::Disks scripted;
  makeFirstRunDisks(scripted);
  const kt::fs::path shotsDir = scripted.dir.folder("shots");
  const kt::Trace trace = kt::run(kt::RunConfig::forDisks(scripted, d.colour), keysFile, shotsDir);
  ASSERT_TRUE(trace.ended());
  const std::vector<kt::Shot> shots = kt::shotsOf(trace, shotsDir);
  ASSERT_EQ(shots.size(), keys.size() + 2) << "a screen before each key, and the question answered";

  const kt::XDisplay display(1280, 1024);
  ASSERT_TRUE(display.ready()) << display.error();
  kt::Disks disks;
  makeFirstRunDisks(disks);
  WindowGame game(display, disks, d.options);
  ASSERT_NE(game.window, 0u) << game.output();
  const host::MonitorColours mono = host::monitorColours(d.monitor);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(kt::waitForShot(display, game.window, shots[i], mono, kScreenLimit), "")
        << d.name << ", screen " << i << ":\n" << kt::screenDump(*shots[i].screen);
    display.type(game.window, xdotoolName(keys[i]));
  }
  // The answer waits in the buffer while the question is read out.
  ASSERT_EQ(kt::waitForShot(display, game.window, shots[keys.size()], mono, kScreenLimit), "") << d.name;
  display.type(game.window, "space " + kt::rightKey(0));
  const kt::Shot& answered = shots.back();
  ASSERT_EQ(kt::waitForShot(display, game.window, answered, mono, kScreenLimit), "")
      << d.name << ", the question:\n" << kt::screenDump(*answered.screen);
  EXPECT_NE(kt::screenDump(*answered.screen).find("Question 1-0"), std::string::npos);

  EXPECT_EQ(kt::readFile(disks.game / "qg.dat"), kt::readFile(scripted.game / "qg.dat"));
  const auto before = filesOf(disks);
  EXPECT_EQ(before, filesOf(scripted)) << "every file as the script host left it";
  display.type(game.window, "ctrl+Pause");
  EXPECT_EQ(game.game->wait(kEndLimit), 1) << game.output();
  EXPECT_EQ(filesOf(disks), before) << "Ctrl-Break saves nothing";
}

INSTANTIATE_TEST_SUITE_P(BothDisplays, WindowGameTest,
                         testing::Values(Display{"monochrome, amber", false, {"--monitor", "amber", "--adapters", "mono"},
                                                 host::Monitor::Amber, {"n", "a", "b", "c", "d", "a", "b", "y"}},
                                         Display{"colour", true, {"--adapters", "both"}, host::Monitor::Green,
                                                 {"n", "a", "b", "c", "d", "a", "b", "y", "y"}}),
                         [](const testing::TestParamInfo<Display>& param) {
                           return param.index == 0 ? std::string("Monochrome") : std::string("Colour");
                         });

// The title of a game with its settings made, as the script host shows it.
kt::Shot titleShot(const kt::Disks& disks, const kt::fs::path& dir, kt::Trace& trace) {
  trace = kt::run(kt::RunConfig::forDisks(disks), "", dir);
  const auto shots = kt::shotsOf(trace, dir);
  return shots.empty() ? kt::Shot{} : shots.front();
}

TEST(WindowHost, FullScreenAndBackKeepTheScreenAtFourToThree) {
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  kt::Trace trace;
  const kt::Shot title = titleShot(disks, disks.dir.folder("shots"), trace);
  ASSERT_NE(title.screen, nullptr);
  const kt::XDisplay display(1600, 900, true);
  ASSERT_TRUE(display.ready()) << display.error();
  WindowGame game(display, disks, {"--adapters", "mono"});
  ASSERT_NE(game.window, 0u) << game.output();
  const host::MonitorColours green = host::monitorColours(host::Monitor::Green);
  // 85% of the screen's height at 4:3.
  const auto opened = display.geometry(game.window);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->width, 1020);
  EXPECT_EQ(opened->height, 765);
  ASSERT_EQ(kt::waitForShot(display, game.window, title, green, kScreenLimit), "") << "in the window";

  const auto waitForSize = [&](int width, int height) {
    for (int i = 0; i < 250; ++i) {
      const auto g = display.geometry(game.window);
      if (g && g->width == width && g->height == height) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  };
  display.type(game.window, "F11");
  ASSERT_TRUE(waitForSize(1600, 900)) << "F11: the whole screen";
  EXPECT_EQ(display.geometry(game.window)->x, 0);
  // 1200x900 in the middle, black bars left and right.
  ASSERT_EQ(kt::waitForShot(display, game.window, title, green, kScreenLimit), "") << "full screen";
  display.type(game.window, "alt+Return");
  ASSERT_TRUE(waitForSize(1020, 765)) << "Alt+Enter: back to the window";
  ASSERT_EQ(kt::waitForShot(display, game.window, title, green, kScreenLimit), "") << "back in the window";
}

TEST(WindowHost, TheTitleBarSaysWhichDiskIsInWhichDriveAndF12SwapsThem) {
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  const kt::XDisplay display(1280, 1024);
  ASSERT_TRUE(display.ready()) << display.error();
  WindowGame game(display, disks, {"--adapters", "mono"});
  ASSERT_NE(game.window, 0u) << game.output();
  const auto waitForTitle = [&](const std::string& text) {
    for (int i = 0; i < 250 && display.title(game.window) != text; ++i) std::this_thread::sleep_for(20ms);
    return display.title(game.window);
  };
  EXPECT_EQ(waitForTitle("Kwizzo - A: game, B: questions"), "Kwizzo - A: game, B: questions");
  EXPECT_EQ(display.windowClass(game.window), "kwizzo") << "the desktop entry's StartupWMClass";
  const host::Image badge = kt::readPng(kt::fs::path(KWIZZO_BUILD_DIR) / "icons" / "kwizzo-64.png");
  ASSERT_EQ(badge.width, 64);
  EXPECT_TRUE(display.icon(game.window) == badge) << "the window's icon is the desktop's, the game's badge";
  display.type(game.window, "F12");
  EXPECT_EQ(waitForTitle("Kwizzo - A: questions, B: game"), "Kwizzo - A: questions, B: game");
  display.type(game.window, "F12");
  EXPECT_EQ(waitForTitle("Kwizzo - A: game, B: questions"), "Kwizzo - A: game, B: questions");
  EXPECT_EQ(display.windowClass(game.window), "kwizzo") << "the desktop entry's StartupWMClass";
}

// The game takes keys by their place, never text: the window starts without
// reading the desktop's table of compose sequences for an input method (the
// largest part of its time to the first picture). The player's own table is
// a pipe nobody writes to here, which would hold up a start that opened it.
TEST(WindowHost, StartsWithoutReadingTheComposeTable) {
  ::unsetenv("XCOMPOSEFILE");  // a table named there is the player's, and read
  const kt::fs::path table = kt::fs::path(std::getenv("HOME")) / ".XCompose";
  ASSERT_EQ(::mkfifo(table.c_str(), 0600), 0);
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  kt::Trace trace;
  const kt::Shot title = titleShot(disks, disks.dir.folder("shots"), trace);
  ASSERT_NE(title.screen, nullptr);
  const kt::XDisplay display(1280, 1024);
  ASSERT_TRUE(display.ready()) << display.error();
  WindowGame game(display, disks, {"--adapters", "mono"});
  ASSERT_NE(game.window, 0u) << game.output();
  EXPECT_EQ(kt::waitForShot(display, game.window, title, host::monitorColours(host::Monitor::Green), kScreenLimit),
            "");
}

// Settings that ask for the colour display, on a PC with only the monochrome
// one: the window stays black, as that PC's screen did, and its title says why.
TEST(WindowHost, TheTitleBarSaysWhyTheScreenOfADisplayThisPcHasNotGotIsBlack) {
  kt::Disks disks;
  kt::SettingsText colour;
  colour.mono = 0;
  colour.colour = 1;
  colour.colourMode = 1;
  kt::makeDisks(disks, colour);
  const kt::XDisplay display(1280, 1024);
  ASSERT_TRUE(display.ready()) << display.error();
  WindowGame game(display, disks, {"--adapters", "mono"});
  ASSERT_NE(game.window, 0u) << game.output();
  const std::string title =
      "Kwizzo - the settings on the game disk ask for the colour display, which this PC has not got: start with "
      "--adapters both and press R at the title to change them";
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (display.title(game.window) != title && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(display.title(game.window), title) << game.output();
}

class WindowEndTest : public testing::TestWithParam<const char*> {};

// At the title, the close button and Ctrl+Pause each end the program as
// Ctrl-Break did under DOS: exit status 1, and no file written. So does the
// window taken away by another program, its connection to the X server
// broken (xdotool windowkill) or the window destroyed (windowclose): the log
// says so in one line, and Xlib says nothing on standard error.
TEST_P(WindowEndTest, EndsTheProgramWithStatusOneAndChangesNoFile) {
  const std::string way = GetParam();
  const bool takenAway = way.rfind("window", 0) == 0;
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  kt::Trace trace;
  const kt::Shot title = titleShot(disks, disks.dir.folder("shots"), trace);
  ASSERT_NE(title.screen, nullptr);
  const auto before = filesOf(disks);
  const kt::XDisplay display(1280, 1024);
  ASSERT_TRUE(display.ready()) << display.error();
  const kt::fs::path log = disks.dir.path() / "kwizzo.log";
  WindowGame game(display, disks, {"--adapters", "mono"}, {}, log.string());
  ASSERT_NE(game.window, 0u) << game.output();
  ASSERT_EQ(kt::waitForShot(display, game.window, title, host::monitorColours(host::Monitor::Green), kScreenLimit),
            "");
  if (way == "close") {
    display.requestClose(game.window);
  } else if (takenAway) {
    display.xdotool(way, game.window);
  } else {
    display.type(game.window, way);
  }
  EXPECT_EQ(game.game->wait(kEndLimit), 1) << way << ": " << game.output();
  EXPECT_EQ(filesOf(disks), before) << way;
  if (!takenAway) return;
  const std::string errors = kt::readFile(game.log);
  for (const char* xlib : {"X Error", "X connection", "XIO"}) {
    EXPECT_EQ(errors.find(xlib), std::string::npos) << way << ": Xlib on standard error\n" << errors;
  }
  const std::string logged = kt::readFile(log);
  const std::size_t said = logged.find("the game ends as at the close button");
  EXPECT_NE(said, std::string::npos) << logged;
  EXPECT_EQ(logged.find("the game ends as at the close button", said + 1), std::string::npos) << logged;
  EXPECT_EQ(logged.find("standard error: X"), std::string::npos) << way << ": Xlib's complaints\n" << logged;
}

constexpr const char* kWaysToClose[] = {"CloseButton", "CtrlPause", "ConnectionKilled", "WindowDestroyed"};

INSTANTIATE_TEST_SUITE_P(EveryWayToClose, WindowEndTest,
                         testing::Values("close", "ctrl+Pause", "windowkill", "windowclose"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return std::string(kWaysToClose[param.index]);
                         });

// The line the game printed on standard error that starts with `prefix`, once
// it has; empty after `limit`.
std::string waitForLine(const kt::fs::path& file, const std::string& prefix, std::chrono::milliseconds limit) {
  for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(20ms)) {
    const std::string text = kt::fs::exists(file) ? kt::readFile(file) : "";
    const std::size_t at = text.find(prefix);
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      return text.substr(at, text.find('\n', at) - at);
    }
  }
  return {};
}

constexpr const char* kLeave = ". Press a key or close the window to leave.";

// A category file that cannot be opened ends the game with its fatal error;
// the window stays with the game's last screen and, over its bottom rows, the
// line standard error got, until a key; the exit status stays the program's.
// What the sound system said on standard error about the card it did not
// find went to the log instead.
TEST(WindowHost, AFatalErrorStaysOnTheWindowWithWhyUntilAKey) {
  const std::vector<std::string> keys = {"Space", "Space", "n"};
  std::string keysFile;
  for (const std::string& k : keys) keysFile += k + "\n";
  const auto disksWithoutCategoryA = [](kt::Disks& disks) {
    kt::makeDisks(disks, kt::monoSettings());
    kt::fs::remove(disks.questions / "CATEGORY.A");
  };
  kt::Disks scripted;
  disksWithoutCategoryA(scripted);
  const kt::fs::path shotsDir = scripted.dir.folder("shots");
  const kt::Trace trace = kt::run(kt::RunConfig::forDisks(scripted), keysFile, shotsDir);
  ASSERT_EQ(trace.exitStatus(), 3) << "the category file is missing";
  const std::vector<kt::Shot> shots = kt::shotsOf(trace, shotsDir);
  ASSERT_EQ(shots.size(), keys.size() + 1) << "a screen before each key, and the last one";

  const kt::XDisplay display(1280, 1024);
  ASSERT_TRUE(display.ready()) << display.error();
  kt::Disks disks;
  disksWithoutCategoryA(disks);
  const kt::fs::path log = disks.dir.path() / "kwizzo.log";
  WindowGame game(display, disks, {"--adapters", "mono"}, {"SDL_AUDIODRIVER=alsa", "AUDIODEV=kwizzo_no_such_card"},
                  log.string());
  ASSERT_NE(game.window, 0u) << game.output();
  const host::MonitorColours green = host::monitorColours(host::Monitor::Green);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(kt::waitForShot(display, game.window, shots[i], green, kScreenLimit), "") << "screen " << i;
    display.type(game.window, xdotoolName(keys[i]));
  }
  const std::string why = waitForLine(game.log, "kwizzo: the game could not open", kScreenLimit);
  ASSERT_NE(why, "") << game.output();
  kt::Shot last = shots.back();
  host::drawMessageBand(last.picture, why + kLeave, host::MonitorColours{});
  EXPECT_EQ(kt::waitForShot(display, game.window, last, green, kScreenLimit), "") << game.output();
  EXPECT_EQ(game.game->wait(0ms), std::nullopt) << "the window waits for the player";
  EXPECT_NE(display.findWindow("Kwizzo", 0ms), 0u) << game.output();
  display.type(game.window, "space");
  EXPECT_EQ(game.game->wait(kEndLimit), 3) << game.output() << "\nthe log:\n" << kt::readFile(log);
  const std::string errors = kt::readFile(game.log);
  EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
  EXPECT_NE(kt::readFile(log).find("standard error: ALSA lib"), std::string::npos) << kt::readFile(log);
}

// A second copy on disks another copy plays on says so in a window until the
// close button, and starts nothing.
TEST(WindowHost, ASecondCopyOnTheSameDisksSaysSoInAWindow) {
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  host::FolderLocks running;  // the lock a running game holds on its disks
  std::string error;
  ASSERT_EQ(running.lock(disks.game, error), host::FolderLocks::Result::Locked) << error;
  const auto before = filesOf(disks);
  const kt::XDisplay display(1280, 1024);
  ASSERT_TRUE(display.ready()) << display.error();
  WindowGame game(display, disks, {"--adapters", "mono"});
  ASSERT_NE(game.window, 0u) << game.output();
  const std::string why = waitForLine(game.log, "kwizzo: the disks in", kScreenLimit);
  ASSERT_NE(why, "") << game.output();
  EXPECT_NE(why.find("in use by another Kwizzo"), std::string::npos) << why;
  // What the window shows: the message in a light band at the foot of an empty screen.
  const auto shows = [&](int x, int y) {  // a pixel of the 720x350 screen, in the middle of where it lands
    const host::Image window = display.capture(game.window);
    if (window.width == 0) return 0xFFFFFFFFu;
    const kt::WindowGeometry drawn = kt::drawnRectangle(window.width, window.height);
    return window.rgbAt(drawn.x + (2 * x + 1) * drawn.width / 1440, drawn.y + (2 * y + 1) * drawn.height / 700);
  };
  const std::uint32_t bright = host::monitorColours(host::Monitor::Green).bright;
  for (const auto end = std::chrono::steady_clock::now() + kScreenLimit;
       shows(4, 349) != bright && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(shows(4, 349), bright) << "the band";
  EXPECT_EQ(shows(4, 4), 0u) << "the empty screen above it";
  EXPECT_EQ(game.game->wait(0ms), std::nullopt) << "the window waits for the player";
  display.requestClose(game.window);
  EXPECT_EQ(game.game->wait(kEndLimit), host::kUsageError) << game.output();
  EXPECT_EQ(filesOf(disks), before);
}

// With sound on, the title plays eight seconds of notes and noise bursts.
// What the sound card got (SDL's disk driver writes it) is the script host's
// WAV of the same run, sound for sound and sample for sample, a fixed latency
// later; the first sound, played while the card opened, may be heard only in
// part. In the silence after the music the device is closed, and the sound
// of a key the title refuses opens it again, and is heard whole.
TEST(WindowHost, TheSoundCardGetsTheScriptHostsWavSampleForSample) {
  if (kt::kSanitizedBuild) GTEST_SKIP() << kt::kNoRealTimeSoundUnderSanitizer;
  kt::SettingsText settings;
  settings.sound = 1;
  kt::Disks disks;
  kt::makeDisks(disks, settings);
  const std::vector<std::int16_t> title = kt::titleWav(disks);
  ASSERT_GE(kt::soundsOf(title).size(), 10u) << "the title's notes and bursts";
  const std::vector<std::int16_t> reference = kt::titleWav(disks, "x\n");
  ASSERT_EQ(kt::soundsOf(reference).size(), kt::soundsOf(title).size() + 1) << "the refused key's sound";

  const kt::XDisplay display(1280, 1024);
  ASSERT_TRUE(display.ready()) << display.error();
  const kt::CardRecorder card(disks.dir.path() / "card.raw");
  ASSERT_TRUE(card.ready());
  WindowGame game(display, disks, {"--adapters", "mono"}, card.environment());
  ASSERT_NE(game.window, 0u) << game.output();
  // The card plays in real time: wait until it has played the title's last
  // sound and the silence after it, and until the device is closed.
  for (int i = 0; i < 300 && !kt::playedThrough(title, card.samples()); ++i) std::this_thread::sleep_for(100ms);
  for (int i = 0; i < 500 && kt::sdlSoundThreads(game.game->pid()) > 0; ++i) std::this_thread::sleep_for(20ms);
  ASSERT_EQ(kt::sdlSoundThreads(game.game->pid()), 0) << "the device is closed in the silence";
  display.type(game.window, "x");
  for (int i = 0; i < 100 && !kt::playedThrough(reference, card.samples()); ++i) std::this_thread::sleep_for(100ms);
  display.requestClose(game.window);
  ASSERT_EQ(game.game->wait(kEndLimit), 1) << game.output();
  const std::vector<std::int16_t> heard = card.samples();
  ASSERT_EQ(kt::soundsOf(heard).size(), kt::soundsOf(reference).size()) << "the title's sounds and the key's";
  EXPECT_EQ(kt::soundDifferences(title, {heard.begin(), heard.begin() + kt::soundsOf(heard).back().first}), "");
  EXPECT_EQ(kt::lastSoundDifference(reference, heard), "") << "the key's sound, after the device opened again";
}

}  // namespace
