#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "host/options.h"

namespace host {

struct DiskSetup {
  std::array<std::optional<std::filesystem::path>, 4> drives{};
  std::string error;  // empty when the disks are ready
};

// The player's own disks, kept under the data folder:
//   A: game-disk, B: question-disk, C: hard-disk (both sets of files), D: nothing.
// Each is made from the bundled disks the first time it is used; the game then
// changes only these copies. Explicit --drive mounts replace them all.
DiskSetup prepareDisks(const Options& options);

std::filesystem::path defaultDataDir();

// Where the bundled game disk and question disk are (folders "game-disk" and
// "question-disk" inside it).
std::optional<std::filesystem::path> bundledDisksDir();

// What a host calls the disk in a drive: its folder's name, dashes as blanks
// ("game disk"), or "(empty)".
std::string diskLabel(const std::optional<std::filesystem::path>& folder);

}  // namespace host
