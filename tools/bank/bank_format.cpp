/*
 * Turns a bank into its fixed-width bytes and cuts such bytes back into raw fields. Writing pads
 * or cuts each text to its width; reading checks no contents and returns views into the caller's
 * bytes, which must therefore outlive them. Both directions rest on the widths and offsets in the
 * header, so the two have to change together.
 */
#include "bank_format.h"

#include <cctype>
#include <cstdio>

namespace bank {

// Any category but 4 gets 500; the range is not checked here.
std::size_t recordsFor(int category) { return category == 4 ? 260 : 500; }

// In category 4 the quiz at record 240 starts at 30 + 153 * 240 = 36750, within the limit; the
// next, at record 260, would start at 39810 and wraps.
std::int64_t wrapLimitFor(int category) { return category == 4 ? 38250 : 76500; }

std::size_t fileSizeFor(int category) { return kFirstRecord + kRecordSize * recordsFor(category); }

std::optional<int> categoryFromName(std::string_view fileName) {
  const auto slash = fileName.find_last_of('/');
  // The folders are cut off first, so a dot in a folder's name is not taken for the extension.
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const auto dot = fileName.find_last_of('.');
  // Exactly one character may follow the last dot: "science.c" gives 3, "science.txt" nothing.
  if (dot == std::string_view::npos || dot + 2 != fileName.size()) return std::nullopt;
  const int letter = std::toupper(static_cast<unsigned char>(fileName[dot + 1]));
  if (letter < 'A' || letter > 'D') return std::nullopt;
  return letter - 'A' + 1;
}

std::int64_t recordOffset(std::size_t record) {
  return static_cast<std::int64_t>(kFirstRecord + kRecordSize * record);
}

std::string padded(std::string_view text, std::size_t width) {
  // A longer text is cut to the width without notice, so callers that care must check the length
  // before.
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::vector<std::uint8_t> encodeBank(const Bank& bank) {
  std::string out = padded(bank.title, kTitleWidth);
  char position[16];
  // Zeros fill the field, so 183 becomes "0000000183". The number must fit in 10 characters, sign
  // included, or the records would no longer start at byte 30.
  std::snprintf(position, sizeof position, "%010lld", static_cast<long long>(bank.position));
  out += position;
  for (const Record& r : bank.records) {
    out += padded(r.line1, kLineWidth);
    out += padded(r.line2, kLineWidth);
    for (const std::string& answer : r.answers) out += padded(answer, kAnswerField);
    out += static_cast<char>('0' + r.right);
  }
  return {out.begin(), out.end()};
}

namespace {
std::string_view view(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width) {
  // Past the end the view is empty and near it shorter, so a field of a cut-off file is never read
  // beyond the bytes.
  if (at >= bytes.size()) return {};
  const auto n = std::min(width, bytes.size() - at);
  return {reinterpret_cast<const char*>(bytes.data()) + at, n};
}
}  // namespace

std::string_view rawTitle(const std::vector<std::uint8_t>& bytes) {
  return view(bytes, 0, kTitleWidth);
}

std::string_view rawPosition(const std::vector<std::uint8_t>& bytes) {
  return view(bytes, kPositionOffset, kPositionWidth);
}

std::size_t wholeRecords(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() < kFirstRecord ? 0 : (bytes.size() - kFirstRecord) / kRecordSize;
}

RawRecord rawRecord(const std::vector<std::uint8_t>& bytes, std::size_t index) {
  const std::size_t at = kFirstRecord + kRecordSize * index;
  RawRecord r;
  r.line1 = view(bytes, at, kLineWidth);
  r.line2 = view(bytes, at + kLineWidth, kLineWidth);
  for (std::size_t i = 0; i < 4; ++i) {
    // Two lines of 36 and four answers of 20 make 152 bytes, the offset of the right-answer digit.
    r.answers[i] = view(bytes, at + 2 * kLineWidth + i * kAnswerField, kAnswerField);
  }
  const auto right = view(bytes, at + kRightOffset, 1);
  // A zero stands for a missing digit, which no valid answer equals.
  r.right = right.empty() ? '\0' : right[0];
  return r;
}

std::string trimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace bank
