#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pc {

// The steps of a save, each of which the host's file system can refuse:
// SyncFolder flushes the folder after the rename, so that the new name
// survives a power cut.
enum class SaveStep : std::uint8_t { Create, Write, Sync, Rename, SyncFolder };

// How a save went: the host's error number (errno) of the step that failed,
// or 0 when the file was saved.
struct SaveResult {
  SaveStep step = SaveStep::Create;
  int error = 0;
  explicit operator bool() const { return error == 0; }
};

// Replaces `target` with `bytes` through a temporary file in the same folder,
// flushed before it is renamed into place, so that the old file stays whole
// until the new one is complete; then flushes the folder. A save that fails
// leaves no temporary file; one that fails only at SyncFolder has put the new
// file in place without knowing that it will last.
SaveResult saveAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes);

// Whether a file name is one a save gives its temporary file (".NAME.XXXXXX"
// for a DOS name NAME): what a save killed half-way leaves behind.
bool isSaveTemporaryName(const std::string& fileName);

// Flushes a folder's entries to the disk (a file renamed into it, a folder
// made in it), as a save does after its rename. The host's error number, or 0.
int syncFolder(const std::filesystem::path& folder);

// A seam for tests, which run as root and cannot make a real disk refuse a
// write: while set, it is asked before each step of every save, and a result
// other than 0 fails that step with that error number. `target` is the file
// saved, or for SyncFolder the folder flushed (of a save or of syncFolder).
using SaveFault = std::function<int(SaveStep step, const std::filesystem::path& target)>;
void setSaveFault(SaveFault fault);

}  // namespace pc
