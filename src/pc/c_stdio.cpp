/*
 * Reads numbers, words and lines from a DosFile one character at a time, in the manner of scanf
 * and fgets, and formats text like printf. The three number readers share scanMagnitude, which
 * yields the digits' value, the sign and whether it overflowed, and differ in what they make of
 * these. A character that ends a number or word is put back, so the next read starts with it.
 */
#include "pc/c_stdio.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "pc/dos_file.h"

namespace pc {

namespace {

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

int skipBlanks(DosFile& file) {
  int c = file.getc();
  while (c != DosFile::kEnd && isBlank(c)) c = file.getc();
  return c;
}

// Takes a sign and digits within the width; the value wraps in 32 bits as the
// 16-bit original's long arithmetic did, and `wrapped` tells when it has.
std::optional<std::uint32_t> scanMagnitude(DosFile& file, int width, bool& negative, bool& wrapped) {
  int c = skipBlanks(file);
  if (c == DosFile::kEnd) return std::nullopt;
  int taken = 0;
  const auto roomLeft = [&] { return width == 0 || taken < width; };
  negative = false;
  wrapped = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++taken;
    // The sign counts towards the width: with width 1 a lone minus is consumed and no number
    // results.
    if (!roomLeft()) return std::nullopt;
    c = file.getc();
  }
  if (!isDigit(c)) {
    file.ungetc(c);
    return std::nullopt;
  }
  std::uint32_t value = 0;
  while (true) {
    // The 64-bit product shows the overflow before it is cut off: 429496729 followed by 6 makes
    // 4294967296, which is stored as 0. The flag then stays set whatever digits follow.
    const std::uint64_t wide = std::uint64_t{value} * 10u + static_cast<std::uint32_t>(c - '0');
    wrapped = wrapped || wide > 0xFFFFFFFFu;
    value = static_cast<std::uint32_t>(wide);
    ++taken;
    if (!roomLeft()) break;  // the width is used up: read no further
    c = file.getc();
    if (!isDigit(c)) {
      file.ungetc(c);
      break;
    }
  }
  return value;
}

}  // namespace

std::optional<std::int32_t> scanSigned(DosFile& file, int width) {
  bool negative = false;
  bool wrapped = false;
  const auto magnitude = scanMagnitude(file, width, negative, wrapped);
  if (!magnitude) return std::nullopt;
  // Negating in unsigned arithmetic is defined for every value: 5 becomes 0xFFFFFFFB, which reads
  // as -5, and 0x80000000 stays itself.
  const std::uint32_t bits = negative ? 0u - *magnitude : *magnitude;
  return static_cast<std::int32_t>(bits);
}

std::optional<std::int32_t> scanSignedInRange(DosFile& file, int width) {
  bool negative = false;
  bool wrapped = false;
  const auto magnitude = scanMagnitude(file, width, negative, wrapped);
  // The wrapped test cannot be left to the range test below: 4294967301 wraps to 5, which would
  // pass.
  if (!magnitude || wrapped) return std::nullopt;
  // The negative side reaches one further: -2147483648 fits, 2147483648 does not.
  const std::uint32_t largest = negative ? 0x80000000u : 0x7FFFFFFFu;
  if (*magnitude > largest) return std::nullopt;
  return static_cast<std::int32_t>(negative ? 0u - *magnitude : *magnitude);
}

std::optional<std::uint32_t> scanUnsigned(DosFile& file, int width) {
  bool negative = false;
  bool wrapped = false;
  const auto magnitude = scanMagnitude(file, width, negative, wrapped);
  if (!magnitude) return std::nullopt;
  return negative ? 0u - *magnitude : *magnitude;
}

std::optional<std::string> scanWord(DosFile& file, int width) {
  int c = skipBlanks(file);
  if (c == DosFile::kEnd) return std::nullopt;
  std::string word;
  while (c != DosFile::kEnd && !isBlank(c)) {
    word.push_back(static_cast<char>(c));
    // A full word returns before the next character is read, so there is nothing to put back.
    if (width != 0 && static_cast<int>(word.size()) == width) return word;
    c = file.getc();
  }
  file.ungetc(c);
  return word;
}

std::string readLine(DosFile& file, int limit) {
  std::string line;
  // A line longer than the limit comes in pieces: with limit 3, ABCDE and a line feed give ABC,
  // then DE with the line feed. A limit of 0 or less reads nothing.
  while (static_cast<int>(line.size()) < limit) {
    const int c = file.getc();
    if (c == DosFile::kEnd) break;
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return line;
}

std::string cFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs a copy taken beforehand.
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (size > 0) {
    // The measured size leaves out the closing zero that vsnprintf also writes, hence one byte
    // more.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    out.assign(buffer.data(), static_cast<std::size_t>(size));
  }
  va_end(again);
  return out;
}

}  // namespace pc
