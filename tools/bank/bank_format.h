#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The layout of a question-bank file: a 20-byte title, the 10-digit position of
// the next quiz, then 153-byte records one after another.
namespace bank {

inline constexpr std::size_t kTitleWidth = 20;
inline constexpr std::size_t kPositionOffset = 20;
inline constexpr std::size_t kPositionWidth = 10;
inline constexpr std::size_t kFirstRecord = 30;
inline constexpr std::size_t kRecordSize = 153;
inline constexpr std::size_t kLineWidth = 36;
inline constexpr std::size_t kAnswerField = 20;
inline constexpr std::size_t kAnswerWidth = 19;  // the 20th byte is never shown
inline constexpr std::size_t kRightOffset = 152;
inline constexpr int kQuizLength = 20;

struct Record {
  std::string line1;
  std::string line2;
  std::array<std::string, 4> answers;
  int right = 1;  // 1 = A ... 4 = D
};

struct Bank {
  std::string title;
  std::int64_t position = static_cast<std::int64_t>(kFirstRecord);
  std::vector<Record> records;
};

// Category 1 to 4 (A to D): how many records the game reads from it, and the
// position beyond which the next quiz starts again at the first record.
std::size_t recordsFor(int category);
std::int64_t wrapLimitFor(int category);
std::size_t fileSizeFor(int category);

// The category a file name such as "CATEGORY.B" or "science.c" names by its extension.
std::optional<int> categoryFromName(std::string_view fileName);

std::int64_t recordOffset(std::size_t record);

// Texts padded with blanks to their widths.
std::vector<std::uint8_t> encodeBank(const Bank& bank);
std::string padded(std::string_view text, std::size_t width);

// Splits the bytes into fields as they stand (no checks).
struct RawRecord {
  std::string_view line1, line2;
  std::array<std::string_view, 4> answers;  // 20 bytes each
  char right = 0;
};
std::string_view rawTitle(const std::vector<std::uint8_t>& bytes);
std::string_view rawPosition(const std::vector<std::uint8_t>& bytes);
std::size_t wholeRecords(const std::vector<std::uint8_t>& bytes);
RawRecord rawRecord(const std::vector<std::uint8_t>& bytes, std::size_t index);

std::string trimRight(std::string_view text);

}  // namespace bank
