#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace pc {

// The host's calls through which DOS looks at a disk before it reads a file:
// listing the drive's folder, the status of a file, opening it, reading it.
enum class DiskCall : std::uint8_t { ListFolder, Status, Open, Read };

// A seam for tests, which run as root and cannot make a real disk fail to
// read: while set, it is asked before each of those calls, and a result other
// than 0 fails that call with that error number (errno). `path` is the folder
// for ListFolder and the file for the others.
using DiskFault = std::function<int(DiskCall call, const std::filesystem::path& path)>;
void setDiskFault(DiskFault fault);

// The error the seam gives this call, or 0.
int injectedDiskFault(DiskCall call, const std::filesystem::path& path);

}  // namespace pc
