/*
 * Turns what a bank check says about records into lines that point at questions of the source
 * file. findingsInSource hands each error and then each warning to placed, which has recordsNamed
 * find the record names in the text, maps them through places.origin to source questions, and puts
 * question numbers and source lines in their stead. An empty string from placed means that the
 * finding is dropped.
 */
#include "build_findings.h"

#include <algorithm>
#include <cctype>

#include "bank_quiz.h"

namespace bank {

namespace {

struct RecordMention {
  std::size_t at = 0;
  std::size_t length = 0;
  std::size_t record = 0;
};

// Where the finding names records the way check names them ("record 6 (quiz 1, question 7)").
std::vector<RecordMention> recordsNamed(const std::string& text) {
  std::vector<RecordMention> found;
  const std::string word = "record ";
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    std::size_t end = at + word.size();
    std::size_t record = 0;
    // Nine digits at most are read, which keeps the sum well inside a size_t.
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && end - at < word.size() + 9) {
      record = record * 10 + static_cast<std::size_t>(text[end] - '0');
      ++end;
    }
    if (end == at + word.size()) continue;
    const std::string name = recordName(record);
    // The whole name has to match, so a loose "record 6" in a finding's prose stays as it is.
    if (text.compare(at, name.size(), name) == 0) found.push_back({at, name.size(), record});
  }
  return found;
}

// The first question a finding names is where it is told, with the quiz when
// the finding is about the questions of one quiz; any other it names comes
// with its own line, so that both can be found.
std::string placed(const std::string& kind, const std::string& text, const BuildPlaces& places, bool quizWide = false) {
  const std::vector<RecordMention> mentions = recordsNamed(text);
  const auto originOf = [&](std::size_t record) {
    return record < places.origin->size() ? (*places.origin)[record] : record;
  };
  if (mentions.empty()) return places.bank + ": " + kind + ": " + text;
  // If records 3 and 23 both come from source question 3, the finding sets a question beside
  // itself, and the empty result drops it.
  if (mentions.size() > 1 && std::all_of(mentions.begin(), mentions.end(), [&](const RecordMention& m) {
        return originOf(m.record) == originOf(mentions[0].record);
      })) {
    return {};
  }
  const auto lineOf = [&](std::size_t question) {
    return question < places.questions->size() ? (*places.questions)[question].line : 0;
  };
  std::string told;
  std::size_t copied = 0;
  for (const RecordMention& m : mentions) {
    told += text.substr(copied, m.at - copied);
    const std::size_t question = originOf(m.record);
    told += "question " + std::to_string(question + 1);
    if (&m == &mentions.front()) {
      // The quiz is counted from the record, not from the source question, because a filled bank
      // asks one question in several quizzes.
      if (quizWide) told += ", in quiz " + std::to_string(m.record / kQuizLength + 1);
    } else if (lineOf(question) > 0) {
      told += " (" + places.source + ":" + std::to_string(lineOf(question)) + ")";
    }
    copied = m.at + m.length;
  }
  told += text.substr(copied);
  const int line = lineOf(originOf(mentions[0].record));
  return places.source + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + kind + ": " + told;
}

}  // namespace

std::vector<std::string> findingsInSource(const CheckReport& report, const BuildPlaces& places) {
  std::vector<std::string> lines;
  const auto add = [&](const std::string& kind, const std::string& text, bool quizWide) {
    std::string line = placed(kind, text, places, quizWide);
    // Findings about different records can read the same once mapped back to one question; the
    // first keeps its place and the rest are skipped.
    if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(std::move(line));
  };
  for (const std::string& e : report.errors) add("error", e, false);
  for (const Warning& w : report.warnings) add("warning", warningText(w), aboutAQuiz(w.kind));
  return lines;
}

}  // namespace bank
