// The screen reader: screens as the script host's trace shows them, one after
// another on the machine's time, and what the reader says for each.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/reader/screen_reader.h"

namespace {

using host::Reading;
using Kind = host::Reading::Kind;
using Rows = std::map<int, std::string>;  // the rows that are not empty

std::vector<std::string> fullScreen(const Rows& rows) {
  std::vector<std::string> screen(25);
  for (const auto& [row, text] : rows) screen[static_cast<std::size_t>(row)] = text;
  return screen;
}

// At `atMs`: the screen (when given) is seen, a key reaches the program (when
// `key`), then the reader is asked what to say (the program waiting for a
// key when `awaiting`), and says `said`, or nothing.
struct Step {
  double atMs;
  std::optional<Rows> screen = std::nullopt;
  bool key = false;
  bool awaiting = false;
  std::optional<Reading> said = std::nullopt;
};

void play(host::ScreenReader& reader, const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    const auto now = static_cast<pc::Nanoseconds>(step.atMs * pc::kMillisecond);
    if (step.key) reader.keyArrived();
    if (step.screen) reader.see(fullScreen(*step.screen), now);
    const std::optional<Reading> said = reader.poll(now, step.awaiting);
    ASSERT_EQ(said.has_value(), step.said.has_value()) << "step " << i << " at " << step.atMs << " ms"
                                                       << (said ? ": said " + said->lines.front() : "");
    if (!said) continue;
    EXPECT_EQ(host::readingKindName(said->kind), host::readingKindName(step.said->kind)) << "step " << i;
    EXPECT_EQ(said->lines, step.said->lines) << "step " << i;
  }
}

const Rows kMenu = {{0, "The Kwizzo Zyntrix Configuration Menu"}, {2, "Do you want sound? (Y or N)"}};
const Rows kMenuAnswered = {{0, "The Kwizzo Zyntrix Configuration Menu"},
                            {2, "Do you want sound? (Y or N) n"},
                            {4, "There will always be 4 answers on the"},
                            {5, "Kwizzo Zyntrix's screen display."},
                            {7, "Select key for Answer A ->"}};
const Rows kLevels = {{8, "Select the level of play:"}, {10, "(N)ovice"}, {11, "(I)ntermediate"},
                      {12, "(E)xpert"}, {22, "Timer ->  000        Hi-Score ->  000"}};

Rows question(const std::string& timer, const std::string& marked = "") {
  Rows rows = {{9, "What type of cloud"}, {10, "is a towering thundercloud?"}, {13, "A) Cirrus"}, {14, "B) Stratus"},
               {15, "C) Cumulonimbus"},  {16, "D) Altocumulus"}, {22, "Timer ->  0" + timer + "        Hi-Score ->  000"}};
  if (!marked.empty()) rows[15] = marked;
  return rows;
}

TEST(ScreenReader, SaysAScreenOnceItIsDrawnAndThenOnlyWhatChanges) {
  host::ScreenReader reader;
  play(reader, {
      {0, Rows{{0, "The Kwizzo Zyntrix Configuration Menu"}}},
      {40, kMenu},                                        // drawn line by line: not yet settled
      {100, std::nullopt},
      {190, std::nullopt, false, false, Reading{Kind::Screen, {"The Kwizzo Zyntrix Configuration Menu", "Do you want sound? (Y or N)"}}},
      {5000, std::nullopt},                               // nothing new: nothing said
      {5000, kMenuAnswered, true, true,                   // lines added below a changed line
       Reading{Kind::Lines, {"Do you want sound? (Y or N) n", "There will always be 4 answers on the",
                             "Kwizzo Zyntrix's screen display.", "Select key for Answer A ->"}}},
      {6000, kLevels, true, true,                         // most of what was heard has gone
       Reading{Kind::Screen, {"Select the level of play:", "(N)ovice", "(I)ntermediate", "(E)xpert",
                              "Timer ->  000        Hi-Score ->  000"}}},
      {7000, Rows{}, true, true},                         // a blank screen says nothing
  });
  EXPECT_TRUE(reader.wholeScreen().lines.empty());
}

TEST(ScreenReader, ACountdownIsSaidWhenItStopsOrWhenAsked) {
  host::ScreenReader reader;
  std::vector<Step> steps = {
      {0, kLevels, false, true, Reading{Kind::Screen, {"Select the level of play:", "(N)ovice", "(I)ntermediate", "(E)xpert",
                                                        "Timer ->  000        Hi-Score ->  000"}}},
      {1000, question("99"), true, false},
      {1200, std::nullopt, false, false,
       Reading{Kind::Screen, {"What type of cloud", "is a towering thundercloud?", "A) Cirrus", "B) Stratus",
                             "C) Cumulonimbus", "D) Altocumulus", "Timer ->  099        Hi-Score ->  000"}}},
  };
  // It counts down every 105 ms: none of its steps is said.
  for (int value = 98; value >= 90; --value) steps.push_back({1200 + 105.0 * (99 - value), question(std::to_string(value))});
  // A wrong answer's cost is said once (the countdown goes on).
  steps.push_back({2250, question("70"), true});
  steps.push_back({2355, question("69")});
  steps.push_back({2460, question("68"), false, false, Reading{Kind::Lines, {"Timer ->  068        Hi-Score ->  000"}}});
  steps.push_back({2565, question("67")});
  // The right answer: the mark appears at once, the countdown stops.
  steps.push_back({2600, question("67", "--\u25BA  C) Cumulonimbus"), true});
  steps.push_back({2800, std::nullopt, false, false, Reading{Kind::Lines, {"--\u25BA  C) Cumulonimbus"}}});
  steps.push_back({3500, std::nullopt});
  steps.push_back({3565, std::nullopt, false, false, Reading{Kind::Timer, {"Timer ->  067        Hi-Score ->  000"}}});
  steps.push_back({9000, std::nullopt, false, true});  // said once only
  play(reader, steps);
  EXPECT_EQ(reader.timer().lines, std::vector<std::string>{"Timer ->  067        Hi-Score ->  000"});
  EXPECT_EQ(reader.wholeScreen().lines.size(), 7u);
  EXPECT_EQ(reader.wholeScreen().lines.front(), "What type of cloud");
}

TEST(ScreenReader, ACountdownThatEndsWhereItBeganIsStillSaid) {
  host::ScreenReader reader;
  std::vector<Step> steps = {{0, question("00"), false, true, Reading{Kind::Screen, {
      "What type of cloud", "is a towering thundercloud?", "A) Cirrus", "B) Stratus", "C) Cumulonimbus",
      "D) Altocumulus", "Timer ->  000        Hi-Score ->  000"}}}};
  for (int value = 3; value >= 0; --value) steps.push_back({1000 + 100.0 * (3 - value), question("0" + std::to_string(value))});
  steps.push_back({1400, std::nullopt, false, true, Reading{Kind::Lines, {"Timer ->  000        Hi-Score ->  000"}}});
  play(reader, steps);
}

TEST(ScreenReader, AnAnimatedPromptIsSaidWhenTheProgramWaitsForTheKey) {
  host::ScreenReader reader;
  const std::string prompt = "Hit Spacebar to begin, or R to Reconfigure options.";
  std::vector<Step> steps = {{0, Rows{{2, "The Kwizzo Project"}}, false, false},
                             {200, std::nullopt, false, false, Reading{Kind::Screen, {"The Kwizzo Project"}}}};
  for (int frame = 1; frame <= 25; ++frame) {
    const auto size = static_cast<std::size_t>(frame);
    steps.push_back({200 + 40.0 * frame, Rows{{2, "The Kwizzo Project"}, {18, prompt.substr(0, size) + prompt.substr(prompt.size() - size)}}});
  }
  steps.back().said.reset();
  steps.push_back({1210, Rows{{2, "The Kwizzo Project"}, {18, prompt}}, false, true, Reading{Kind::Lines, {prompt}}});
  play(reader, steps);
  EXPECT_TRUE(reader.timer().lines.size() == 1 && reader.timer().lines[0] == prompt);
}

TEST(ScreenReader, NoLineHasKeptChangingSoThereIsNoTimerToRead) {
  host::ScreenReader reader;
  play(reader, {{0, kMenu, false, true, Reading{Kind::Screen, {"The Kwizzo Zyntrix Configuration Menu", "Do you want sound? (Y or N)"}}},
                // Typed quickly: each change answers a key, none is a tick.
                {0, kMenuAnswered, true, true, Reading{Kind::Lines, {"Do you want sound? (Y or N) n", "There will always be 4 answers on the",
                                                                     "Kwizzo Zyntrix's screen display.", "Select key for Answer A ->"}}},
                {10, kLevels, true, true, Reading{Kind::Screen, {"Select the level of play:", "(N)ovice", "(I)ntermediate", "(E)xpert",
                                                                 "Timer ->  000        Hi-Score ->  000"}}}});
  EXPECT_TRUE(reader.timer().lines.empty());
  EXPECT_EQ(reader.wholeScreen().kind, Kind::Asked);
}

}  // namespace

namespace {

// The colour screen writes a question's answers a character at a time, with
// time passing between them: a line that only grows is no countdown, and the
// player who asks for the countdown before it starts does not get an answer.
TEST(ScreenReader, ALineWrittenOutACharacterAtATimeIsNoCountdown) {
  host::ScreenReader reader;
  Rows rows = question("99");
  const std::string answer = rows[13];
  rows.erase(13);
  reader.see(fullScreen(rows), 0);
  for (std::size_t length = 1; length <= answer.size(); ++length) {
    rows[13] = answer.substr(0, length);
    reader.see(fullScreen(rows), static_cast<pc::Nanoseconds>(length) * 30 * pc::kMillisecond);
  }
  EXPECT_TRUE(reader.timer().lines.empty()) << reader.timer().lines.front();
  for (int value = 98; value >= 96; --value) {
    rows[22] = question(std::to_string(value))[22];
    reader.see(fullScreen(rows), (400 + 100 * (98 - value)) * pc::kMillisecond);
  }
  EXPECT_EQ(reader.timer().lines, std::vector<std::string>{"Timer ->  096        Hi-Score ->  000"});
}

}  // namespace
