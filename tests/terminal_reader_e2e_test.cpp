// The terminal for a screen reader, end to end under tmux: a whole quiz
// played from the lines the game writes, as a player's screen reader or
// braille display reads them, and answered right, on the monochrome display
// and on the colour one, whose text is read from what the game drew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "scenario_support.h"

namespace {

using namespace std::chrono_literals;

std::string shell(const std::string& command) { return kt::shellOutput(command); }

// A tmux server of the test's own whose pane keeps everything written to it,
// and a copy of the bytes the game sent.
class ReaderPane {
 public:
  ReaderPane(const std::string& command, const kt::fs::path& rawCopy)
      : socket_("kwizzo-reader-test-" + std::to_string(::getpid())) {
    tmux("-f /dev/null new-session -d -s game -x 80 -y 25 '" + command + "'");
    tmux("set -s escape-time 0");
    tmux("set -g history-limit 100000");
    tmux("pipe-pane -o -t game 'cat >> " + rawCopy.string() + "'");
  }
  ~ReaderPane() { tmux("kill-server 2>/dev/null"); }
  ReaderPane(const ReaderPane&) = delete;
  ReaderPane& operator=(const ReaderPane&) = delete;

  void keys(const std::string& names) { tmux("send-keys -t game " + names); }
  // Every line written so far, the scrolled-away ones too.
  std::vector<std::string> lines() {
    const std::string text = tmux("capture-pane -p -J -S - -E - -t game");
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
      const auto end = text.find('\n', start);
      out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return out;
  }
  // Waits for a line from `from` on that matches; its index, or -1.
  int waitFor(const std::regex& pattern, int from, std::chrono::milliseconds limit = 30s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      const auto all = lines();
      for (std::size_t i = static_cast<std::size_t>(from); i < all.size(); ++i) {
        if (std::regex_search(all[i], pattern)) return static_cast<int>(i);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  std::string dump(int from) {
    std::string text;
    const auto all = lines();
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < all.size(); ++i) text += all[i] + "\n";
    return text;
  }

 private:
  std::string tmux(const std::string& arguments) { return shell("tmux -L " + socket_ + " " + arguments); }
  std::string socket_;
};

// The command that plays `disks` with --reader on a PC with `adapters`, in a
// home of its own and away from any X display, and says how the game ended.
std::string readerGame(const kt::Disks& disks, const std::string& adapters) {
  const kt::fs::path home = disks.dir.folder("home");
  const auto script = disks.dir.path() / "run.sh";
  kt::writeFile(script, "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + home.string() + " " + KWIZZO_PROGRAM +
                            " --reader --adapters " + adapters + " --log /dev/null --drive A=" + disks.game.string() +
                            " --drive B=" + disks.questions.string() + "\necho game ended $?\nsleep 60\n");
  return "sh " + script.string();
}

// A line the reader writes, and the key typed once it is there (none for "").
struct Prompt {
  std::string awaited;
  std::string key;
};

// Waits for each prompt's line in turn, from line `at` on, and types its key;
// `at` ends just past the last prompt's line.
void answerPrompts(ReaderPane& pane, int& at, const std::vector<Prompt>& prompts) {
  for (const Prompt& prompt : prompts) {
    at = pane.waitFor(std::regex(prompt.awaited), at);
    ASSERT_GE(at, 0) << "no line " << prompt.awaited << "\n" << pane.dump(0);
    ++at;
    if (!prompt.key.empty()) pane.keys(prompt.key);
  }
}

// From the notice to the first question of category 1, Novice, in both displays.
const std::vector<Prompt> kNoticeToFirstQuestion = {
    {"^Do you want instructions\\? \\(Y or N\\)$", "n"},
    {"^4\\) Fixture D$", "1"},
    {"^\\(E\\)xpert$", "n"},
    {"^Hit any key to begin play\\.$", "Space"},
};

TEST(TerminalReader, AWholeQuizIsPlayedFromTheLinesAlone) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  const kt::fs::path raw = disks.dir.path() / "raw";
  ReaderPane pane(readerGame(disks, "mono"), raw);

  int at = 0;
  ASSERT_NO_FATAL_FAILURE(answerPrompts(pane, at, {{"^Hit Spacebar to begin, or R to Reconfigure options\\.$", "Space"},
                                                   {"^A Note about Public Supported Software$", "Space"}}));
  ASSERT_NO_FATAL_FAILURE(answerPrompts(pane, at, kNoticeToFirstQuestion));
  for (int q = 0; q < 20; ++q) {
    // The question as the reader says it, then its four answers, each on a line.
    const int asked = pane.waitFor(std::regex("^Question 1-(\\d+)$"), at);
    ASSERT_GE(asked, 0) << "question " << q << "\n" << pane.dump(at);
    std::smatch number;
    const std::string questionLine = pane.lines()[static_cast<std::size_t>(asked)];
    ASSERT_TRUE(std::regex_search(questionLine, number, std::regex("(\\d+)$")));
    const std::size_t record = std::stoul(number[1]);
    EXPECT_EQ(record, static_cast<std::size_t>(q));
    const char right = static_cast<char>('A' + kt::fixtureRight(record) - 1);
    const std::string rightLine = std::string(1, right) + ") Answer " + right + " of " + number[1].str();
    const int answer = pane.waitFor(std::regex("^" + std::string(1, right) + "\\) (.*)$"), asked);
    ASSERT_GE(answer, 0) << pane.dump(asked);
    EXPECT_EQ(pane.lines()[static_cast<std::size_t>(answer)], rightLine);
    pane.keys(std::string(1, static_cast<char>(right - 'A' + 'a')));
    // The game marks the right answer.
    const int marked = pane.waitFor(std::regex("\u25BA  " + std::string(1, right) + "\\) Answer"), answer);
    ASSERT_GE(marked, 0) << "question " << q << "\n" << pane.dump(asked);
    at = marked + 1;
    pane.keys("Space");
  }
  const int score = pane.waitFor(std::regex("Your Score was: *([1-9][0-9]*)"), at);
  ASSERT_GE(score, 0) << pane.dump(at);
  at = score + 1;
  pane.keys("Space");
  ASSERT_NO_FATAL_FAILURE(
      answerPrompts(pane, at, {{"or End to Quit Game\\.$", "End"}, {"Hit any key now to leave game", "Space"}}));
  ASSERT_GE(pane.waitFor(std::regex("^game ended 0$"), at), 0) << pane.dump(at);

  // Lines only: not one escape sequence (no cursor movement, no picture, no alternate screen).
  const std::string sent = kt::readFile(raw);
  EXPECT_FALSE(sent.empty());
  EXPECT_EQ(sent.find('\x1B'), std::string::npos) << "at byte " << sent.find('\x1B');
  EXPECT_EQ(kt::readFile(disks.game / "hiscore.dat").empty(), false);
}

// The colour display's screens are pictures; their text comes out as lines
// all the same: the stroke font's title words, the 8x8 characters of the
// prompts and the questions, the countdown's field. The reader's keys ask
// for the whole screen and the countdown in the middle of a question.
TEST(TerminalReader, AWholeColourQuizIsPlayedFromTheLinesAlone) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  kt::Disks disks;
  kt::SettingsText settings;
  settings.colour = 1;
  settings.colourMode = 1;
  kt::makeDisks(disks, settings);
  // The game disk's stroke font, for the title's words and the monogram.
  kt::fs::copy_file(kt::fs::path(KWIZZO_BUNDLED_DISKS) / "game-disk" / "qg.fnt", disks.game / "qg.fnt");
  const kt::fs::path raw = disks.dir.path() / "raw";
  ReaderPane pane(readerGame(disks, "both"), raw);

  int at = 0;
  ASSERT_NO_FATAL_FAILURE(answerPrompts(pane, at, {{"^Kwizzo$", ""},  // the title's stroke-font word
                                                   {"^Spacebar to begin, R to Reconfigure$", "Space"},
                                                   {"^Public Supported Software$", "Space"}}));
  ASSERT_NO_FATAL_FAILURE(answerPrompts(pane, at, kNoticeToFirstQuestion));
  for (int q = 0; q < 20; ++q) {
    const int asked = pane.waitFor(std::regex("^Question 1-(\\d+)$"), at);
    ASSERT_GE(asked, 0) << "question " << q << "\n" << pane.dump(at);
    const std::string record = std::to_string(q);
    EXPECT_EQ(pane.lines()[static_cast<std::size_t>(asked)], "Question 1-" + record);
    const char right = static_cast<char>('A' + kt::fixtureRight(static_cast<std::size_t>(q)) - 1);
    const std::string rightLine = std::string(1, right) + ") Answer " + right + " of " + record;
    at = pane.waitFor(std::regex("^" + std::string(1, right) + "\\) (.*)$"), asked);
    ASSERT_GE(at, 0) << pane.dump(asked);
    EXPECT_EQ(pane.lines()[static_cast<std::size_t>(at)], rightLine);
    if (q == 0) {
      // Asked for while the countdown runs: the whole screen, then the countdown alone.
      ASSERT_GE(pane.waitFor(std::regex("^Timer:(9[0-8]|[1-8][0-9])   K Z"), asked), 0) << pane.dump(asked);
      const int before = static_cast<int>(pane.lines().size());
      pane.keys("C-F11");
      const int again = pane.waitFor(std::regex("Question 1-0$"), before - 1);
      ASSERT_GE(again, 0) << "Ctrl+F11\n" << pane.dump(asked);
      ASSERT_GE(pane.waitFor(std::regex("^" + std::string(1, right) + "\\) Answer " + right + " of 0$"), again), 0)
          << pane.dump(again);
      const int field = pane.waitFor(std::regex("^Timer:\\d+   K Z    High: 00$"), again);
      ASSERT_GE(field, 0) << pane.dump(again);
      pane.keys("C-F12");
      const int timer = pane.waitFor(std::regex("^(> )?Timer:[1-9]\\d*   K Z    High: 00$"), field + 1);
      ASSERT_GE(timer, 0) << "Ctrl+F12\n" << pane.dump(again);
      at = timer + 1;
    }
    pane.keys(std::string(1, static_cast<char>(right - 'A' + 'a')));
    const int marked = pane.waitFor(std::regex("\u25BA +" + std::string(1, right) + "\\) Answer " + right + " of " + record + "$"), at);
    ASSERT_GE(marked, 0) << "question " << q << "\n" << pane.dump(asked);
    at = marked + 1;
    pane.keys("Space");
  }
  const int score = pane.waitFor(std::regex("Your Score was: *([1-9][0-9]*)"), at);
  ASSERT_GE(score, 0) << pane.dump(at);
  at = score + 1;
  // The counters spin to the new high score; the game waits for a key once they stop.
  const std::string scored = std::regex_replace(pane.lines()[static_cast<std::size_t>(score)], std::regex(".*: *"), "");
  ASSERT_NO_FATAL_FAILURE(answerPrompts(pane, at, {{"^Timer:00   K Z    High: " + scored + "$", "Space"},
                                                   {"or End to Quit Game\\.$", "End"},
                                                   {"^You set a new high score!$", ""},
                                                   {"^Hit any key now to leave game$", "Space"}}));
  ASSERT_GE(pane.waitFor(std::regex("^game ended 0$"), at), 0) << pane.dump(at);

  const std::string sent = kt::readFile(raw);
  EXPECT_FALSE(sent.empty());
  EXPECT_EQ(sent.find('\x1B'), std::string::npos) << "at byte " << sent.find('\x1B') << ": no picture, no cursor movement";
}

}  // namespace
