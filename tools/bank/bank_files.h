#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/disk_lock.h"

// Bank files on disk as the commands that show and change them meet them.
namespace bank {

// The whole file; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path);

// Empty when the bytes are laid out as a bank (a title, a position, whole
// records), whatever its fields hold; else why not, for a message that begins
// "'FILE' is not a bank: ".
std::string notABankBecause(const std::vector<std::uint8_t>& bytes);

// Takes the lock a running game holds on the folders it plays on, for the
// folder that holds `bank`, so that a bank is never changed under a game that
// would write its own copy back. Empty when held; else why not.
std::string lockDiskOf(const std::filesystem::path& bank, host::FolderLocks& locks);

}  // namespace bank
