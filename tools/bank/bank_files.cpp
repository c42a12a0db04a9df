/*
 * Handles bank files around their contents: it loads a file whole, says whether the bytes have a
 * bank's layout, and takes the lock on the folder a bank lies in. Failures come back as an empty
 * optional or as a text to show, where an empty text means success. The layout test looks at bytes
 * already read and touches no file.
 */
#include "bank_files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "bank_format.h"
#include "save_failure.h"

namespace bank {

namespace fs = std::filesystem;

std::optional<std::vector<std::uint8_t>> readBytes(const fs::path& path) {
  std::error_code error;
  // On some systems a directory opens like a file, so it is turned away first. The error code
  // keeps this test from throwing.
  if (fs::is_directory(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  // An empty file gives an empty vector, which is not the same as no result.
  return bytes;
}

namespace {

// Whether the bytes are lines of text rather than fixed fields: a bank's title
// and position never hold a line end, and no record holds a line that starts
// with "q:", while a question source has both.
bool looksLikeText(std::string_view text) {
  if (text.substr(0, kFirstRecord).find('\n') != std::string_view::npos) return true;
  // Each line end is looked at with the two characters after it, and "Q:" counts as well as "q:".
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    const std::string_view line = text.substr(at + 1, 2);
    if (line.size() == 2 && std::tolower(static_cast<unsigned char>(line[0])) == 'q' && line[1] == ':') return true;
  }
  return false;
}

}  // namespace

std::string notABankBecause(const std::vector<std::uint8_t>& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Tested before the sizes, since a text can by chance have 30 + 153 * n bytes, and a hint about
  // sources helps its owner more than a byte count.
  if (looksLikeText(text)) {
    return "it is a text of lines, such as a question source (kwizzo-bank build makes a bank of a source)";
  }
  if (bytes.size() < kFirstRecord) {
    return "it has " + std::to_string(bytes.size()) + " bytes, too few for a title and a position";
  }
  if ((bytes.size() - kFirstRecord) % kRecordSize != 0) {
    return "its " + std::to_string(bytes.size()) + " bytes are not a title, a position and whole records of " +
           std::to_string(kRecordSize) + " bytes (kwizzo-bank check says more)";
  }
  return {};
}

std::string lockDiskOf(const fs::path& bank, host::FolderLocks& locks) {
  // A problem with the folder is reported before a lock is tried.
  if (std::string problem = tools::folderProblem(bank); !problem.empty()) return problem;
  const fs::path folder = tools::folderOf(bank);
  std::string error;
  switch (locks.lock(folder, error)) {
    case host::FolderLocks::Result::Locked:
      return {};
    case host::FolderLocks::Result::InUse:
      return "the disk in '" + folder.string() + "' is in use by a running Kwizzo; quit the game, then try again";
    case host::FolderLocks::Result::Failed:
      return error;
  }
  // Reached only with a value outside the three cases.
  return error;
}

}  // namespace bank
