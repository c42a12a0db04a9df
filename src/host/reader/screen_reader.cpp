#include "host/reader/screen_reader.h"

namespace host {

namespace {

// A line written out a character at a time only grows: it is no countdown.
bool grows(const std::string& before, const std::string& after) {
  return after.size() > before.size() && after.compare(0, before.size(), before) == 0;
}

}  // namespace

const char* readingKindName(Reading::Kind kind) {
  switch (kind) {
    case Reading::Kind::Screen: return "screen";
    case Reading::Kind::Lines: return "lines";
    case Reading::Kind::Timer: return "timer";
    case Reading::Kind::Asked: return "asked";
  }
  return "screen";
}

std::vector<std::string> spokenLines(const Reading& reading) {
  if (reading.kind == Reading::Kind::Timer && reading.lines.empty()) return {"No countdown on the screen."};
  return reading.lines;
}

void ScreenReader::see(const std::vector<std::string>& rows, pc::Nanoseconds now) {
  if (rows_.size() < rows.size()) rows_.resize(rows.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::string& text = i < rows.size() ? rows[i] : std::string{};
    Row& row = rows_[i];
    if (text == row.seen) continue;
    // A second change soon after the first: the line keeps changing.
    const bool soon = now - row.changedAt < kTickGap;
    row.ticking = !row.answered && soon;
    // What a key did to a line that keeps changing is said (a wrong answer's cost).
    if (row.answered && soon) row.answerToSay = true;
    row.answered = false;
    if (row.ticking) {
      if (!grows(row.seen, text)) lastTicking_ = i;
      row.said.clear();  // what the player heard of it is gone: its end is said even if it ends as it began
    }
    row.seen = text;
    row.changedAt = now;
    if (!row.ticking) lastChange_ = now;
    pending_ = true;
  }
}

std::optional<Reading> ScreenReader::poll(pc::Nanoseconds now, bool awaitingKey) {
  // While the program waits for the player nothing is moving: an animated
  // prompt has come to its end and is said with the rest.
  if (awaitingKey) {
    for (Row& row : rows_) {
      if (row.ticking) pending_ = true;
      row.ticking = false;
    }
  }
  // A line that kept changing and has stopped is said once, as it stands.
  for (Row& row : rows_) {
    if (row.ticking && now - row.changedAt >= kStopped) {
      row.ticking = false;
      if (row.seen != row.said) {
        row.said = row.seen;
        if (!row.seen.empty()) return Reading{Reading::Kind::Timer, {row.seen}};
      }
    }
  }
  if (!pending_ || (!awaitingKey && now - lastChange_ < kSettle)) return std::nullopt;
  pending_ = false;

  // A new screen is one where most of what the player heard has gone; lines
  // added below what stays are a change of a few lines.
  std::size_t heard = 0, kept = 0;
  for (const Row& row : rows_) {
    if (row.said.empty() || ticking(row, now)) continue;
    ++heard;
    kept += row.seen == row.said;
  }
  Reading reading;
  if (2 * kept < heard || heard == 0) {
    reading.kind = Reading::Kind::Screen;
    for (Row& row : rows_) {
      if (ticking(row, now)) continue;
      if (!row.seen.empty()) reading.lines.push_back(row.seen);
      row.said = row.seen;
    }
  } else {
    reading.kind = Reading::Kind::Lines;
    for (Row& row : rows_) {
      if (row.seen == row.said || (ticking(row, now) && !row.answerToSay)) continue;
      row.answerToSay = false;
      row.said = row.seen;
      if (!row.seen.empty()) reading.lines.push_back(row.seen);
    }
  }
  if (reading.lines.empty()) return std::nullopt;
  return reading;
}

void ScreenReader::keyArrived() {
  for (Row& row : rows_) row.answered = true;
}

Reading ScreenReader::wholeScreen() const {
  Reading reading{Reading::Kind::Asked, {}};
  for (const Row& row : rows_) {
    if (!row.seen.empty()) reading.lines.push_back(row.seen);
  }
  return reading;
}

Reading ScreenReader::timer() const {
  Reading reading{Reading::Kind::Timer, {}};
  if (lastTicking_ && !rows_[*lastTicking_].seen.empty()) reading.lines.push_back(rows_[*lastTicking_].seen);
  return reading;
}

}  // namespace host
