#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// Locks on the folders a run plays on, held until it ends, so that a second
// copy of the game cannot play on the same disks and overwrite their saves.
// The lock is on the folder itself: nothing is written into it.
class FolderLocks {
 public:
  FolderLocks() = default;
  ~FolderLocks();
  FolderLocks(FolderLocks&&) noexcept = default;
  FolderLocks& operator=(FolderLocks&&) = delete;
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

  enum class Result { Locked, InUse, Failed };
  // Locks `folder` (already held by this run counts as locked).
  Result lock(const std::filesystem::path& folder, std::string& error);

 private:
  std::vector<int> fds_;
  struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
  };
  std::vector<FolderId> held_;
};

}  // namespace host
