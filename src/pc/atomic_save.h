#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pc {

// The steps of a save, each of which the host's file system can refuse.
enum class SaveStep : std::uint8_t { Create, Write, Sync, Rename };

// How a save went: the host's error number (errno) of the step that failed,
// or 0 when the file was saved.
struct SaveResult {
  SaveStep step = SaveStep::Create;
  int error = 0;
  explicit operator bool() const { return error == 0; }
};

// Replaces `target` with `bytes` through a temporary file in the same folder,
// flushed before it is renamed into place, so that the old file stays whole
// until the new one is complete. A save that fails leaves no temporary file.
SaveResult saveAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes);

// Whether a file name is one a save gives its temporary file (".NAME.XXXXXX"
// for a DOS name NAME): what a save killed half-way leaves behind.
bool isSaveTemporaryName(const std::string& fileName);

// A seam for tests, which run as root and cannot make a real disk refuse a
// write: while set, it is asked before each step of every save, and a result
// other than 0 fails that step with that error number.
using SaveFault = std::function<int(SaveStep step, const std::filesystem::path& target)>;
void setSaveFault(SaveFault fault);

}  // namespace pc
