#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "host/disk_lock.h"

namespace host {

// The folders a run plays on, locked for the run. A temporary set (the script
// host's own copies of the bundled disks) is removed when it goes.
struct DiskSetup {
  DiskSetup() = default;
  ~DiskSetup();
  DiskSetup(DiskSetup&&) noexcept = default;
  DiskSetup& operator=(DiskSetup&&) = delete;

  std::array<std::optional<std::filesystem::path>, 4> drives{};
  std::string error;   // empty when the disks are ready
  bool inUse = false;  // the error is that another copy of the game holds them
  std::optional<std::filesystem::path> temporaryRoot;
  FolderLocks locks;
};

// What a run asks of its disks.
struct DiskOptions {
  // A folder for a drive replaces that drive's default disk; an empty path
  // leaves the drive empty.
  std::array<std::optional<std::filesystem::path>, 4> drives{};
  std::optional<std::filesystem::path> dataDir;  // where the player's own disks are
  // Without a data folder, the default disks are fresh copies in a temporary
  // folder rather than the player's own (the script host).
  bool freshCopies = false;
};

// The default disks, kept under the data folder:
//   A: game-disk, B: question-disk, C: hard-disk (both sets of files), D: nothing.
// Each is made from the bundled disks the first time it is used, and a bundled
// file missing from it is put back; the game then changes only these copies.
// A drive given its own folder keeps it, and its default disk is not made.
DiskSetup prepareDisks(const DiskOptions& options);

// A line that warns when the drive the game starts on holds no game disk (no
// folder, or none of the game disk's files): the game would find no settings,
// high score or title font there. Empty when it does.
std::string gameDiskWarning(const DiskSetup& setup, char currentDrive);

std::filesystem::path defaultDataDir();

// Where the bundled game disk and question disk are (folders "game-disk" and
// "question-disk" inside it).
std::optional<std::filesystem::path> bundledDisksDir();

// Makes `disk` from the files of `sources` when it does not exist, through a
// folder of this process's own renamed into place, so that two first runs at
// once cannot spoil each other's copy; adds any source file the disk lacks,
// never overwriting one it has. An error message, or empty.
std::string seedDisk(const std::filesystem::path& disk, const std::vector<std::filesystem::path>& sources);

// Removes the temporary files a save killed half-way left in `folder`
// (pc::isSaveTemporaryName); only a run that holds the folder's lock may call it.
void removeAbandonedSaves(const std::filesystem::path& folder);

// Removes the half-made copies of the default disks that starts killed while
// seeding left in the data folder (a folder "game-disk.new.XXXXXX" beside
// game-disk); only a run that holds the data folder's lock may call it.
void removeAbandonedDisks(const std::filesystem::path& data);

// What a host calls the disk in a drive: its folder's name, dashes as blanks
// ("game disk"), or "(empty)".
std::string diskLabel(const std::optional<std::filesystem::path>& folder);

}  // namespace host
