#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

class DosFile;

// The C library's conversions as the program uses them on DOS text files.
// A width of 0 means no limit. Each returns nothing when the input does not
// match (or has ended), so that the caller's variable keeps its value.

// "%Nd" / "%Nld": blanks skipped, an optional sign and decimal digits, in 32 bits.
std::optional<std::int32_t> scanSigned(DosFile& file, int width);
// The same, but nothing also when the number is one that a 32-bit long cannot
// hold (which scanSigned wraps, as the original's library did).
std::optional<std::int32_t> scanSignedInRange(DosFile& file, int width);
// "%Nu": the same digits taken as an unsigned number (a minus sign negates it).
std::optional<std::uint32_t> scanUnsigned(DosFile& file, int width);
// "%Ns": blanks skipped, then up to N characters that are not blanks.
std::optional<std::string> scanWord(DosFile& file, int width);
// fgets with room for `limit` characters: stops after a line feed, which is kept.
// At the end of the data it gives an empty text.
std::string readLine(DosFile& file, int limit);

// printf into a string.
std::string cFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pc
