// The screen reader in the script host's trace: what a player who cannot see
// the screen hears of a game, on the monochrome and on the colour display.
#include <gtest/gtest.h>

#include <algorithm>

#include "scenario_support.h"

namespace {

// The reader events as lines of text: "kind: line | line | ...".
std::vector<std::string> readings(const kt::Trace& trace) {
  std::vector<std::string> said;
  for (const kt::Value* event : trace.all("reader")) {
    std::string text = (*event)["kind"].str() + ":";
    for (const kt::Value& line : (*event)["lines"].array()) text += " " + line.str() + " |";
    said.push_back(text);
  }
  return said;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// The index of the first reading from `from` on that holds every one of `parts`.
std::optional<std::size_t> findReading(const std::vector<std::string>& said, const std::vector<std::string>& parts,
                                       std::size_t from = 0) {
  for (std::size_t i = from; i < said.size(); ++i) {
    if (std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return said[i].find(p) != std::string::npos; })) return i;
  }
  return std::nullopt;
}

const std::vector<std::string> kFirstQuestion = {"Question 1-0 |", "Answer A of 0 |", "Answer B of 0 |",
                                                 "Answer C of 0 |", "Answer D of 0 |"};

TEST(ReaderTrace, TheColourGameIsReadFromItsPixelsTextModel) {
  kt::Disks disks;
  kt::makeDisks(disks, std::nullopt);
  for (const auto& entry : kt::fs::directory_iterator(kt::fs::path(KWIZZO_BUNDLED_DISKS) / "game-disk")) {
    kt::fs::copy_file(entry.path(), disks.game / entry.path().filename(), kt::fs::copy_options::overwrite_existing);
  }
  std::string keys = "n\na\nb\nc\nd\na\nb\ny\ny\n";  // first run: colour
  keys += "Space\nSpace\nn\n1\nn\nSpace\n";
  keys += "+2000 read-timer\n+10 read-screen\n+10 b\n";  // A is right for record 0
  const kt::Trace trace = kt::run(kt::RunConfig::forDisks(disks, true), keys);
  const auto said = readings(trace);
  const std::string all = joined(said);

  // The stroke-font words of the title, the character text and the monogram
  // in the timer's row; then the prompt that takes the credit's place.
  const auto title = findReading(said, {"screen: The | Kwizzo | Zyntrix |", "2026 edition", "Timer:00   K Z    High: 00 |"});
  ASSERT_TRUE(title) << all;
  const auto prompt = findReading(said, {"lines: Spacebar to begin, R to Reconfigure |"}, *title);
  ASSERT_TRUE(prompt) << all;
  EXPECT_EQ(said[*prompt].find("2026 edition"), std::string::npos) << all;
  const auto question = findReading(said, kFirstQuestion, *prompt);
  ASSERT_TRUE(question) << all;
  const auto timer = findReading(said, {"timer: Timer:"}, *question);
  ASSERT_TRUE(timer) << all;
  const auto asked = findReading(said, {"asked:", "Question 1-0 |", "Answer D of 0 |", "Timer:"}, *timer);
  EXPECT_TRUE(asked) << all;
}

TEST(ReaderTrace, TheMonochromeQuizIsReadLineByLineWithItsCountdownOnAsking) {
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  std::string keys = kt::kToFirstQuestion;
  keys += "+1500 read-timer\n+10 b\n+10 a\nSpace\n";  // a wrong answer, then the right one
  const kt::Trace trace = kt::run(kt::RunConfig::forDisks(disks), keys);
  const auto said = readings(trace);
  const std::string all = joined(said);
  const auto question = findReading(said, kFirstQuestion);
  ASSERT_TRUE(question) << all;
  const auto timer = findReading(said, {"timer: Timer ->  0"}, *question);
  ASSERT_TRUE(timer) << all;
  // Between the question and the end of its countdown no tick of it is said
  // on its own: only the cost of the wrong answer, and the mark on the right one.
  const auto marked = findReading(said, {"\u25BA  A) Answer A of 0"}, *timer);
  ASSERT_TRUE(marked) << all;
  for (std::size_t i = *question + 1; i < *marked; ++i) {
    if (i == *timer) continue;
    EXPECT_EQ(said[i].rfind("lines: Timer ->", 0), 0u) << said[i] << "\n" << all;
  }
  EXPECT_LE(*marked - *question, 4u) << all;
}

}  // namespace
