/*
 * Replaces a file in one step: the bytes go to a hidden temporary file beside the target, are
 * flushed, and the file is renamed over the target before the folder is flushed too. The order
 * matters, since a rename ahead of the flush could leave a half-written file under the real name
 * after a power cut. A process-wide hook can make a chosen step fail, and isSaveTemporaryName
 * recognises the files an interrupted save leaves.
 */
#include "pc/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include "pc/dos.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

SaveFault gSaveFault;

int injectedFault(SaveStep step, const fs::path& target) { return gSaveFault ? gSaveFault(step, target) : 0; }

// ".NAME.XXXXXX" beside the target: a name DOS can never open.
std::string temporaryPattern(const fs::path& target) {
  std::string name = target.filename().string();
  name.insert(name.begin(), '.');
  name.append(".XXXXXX");
  return (target.parent_path() / name).string();
}

}  // namespace

bool isSaveTemporaryName(const std::string& fileName) {
  const auto dot = fileName.rfind('.');
  // The shortest match is .A.XXXXXX, nine characters; the last dot must lie beyond index 1 so that
  // at least one name character stands before it.
  if (fileName.size() < 9 || fileName[0] != '.' || dot == std::string::npos || dot <= 1) return false;
  const std::string tail = fileName.substr(dot + 1);
  const bool random = tail.size() == 6 && std::all_of(tail.begin(), tail.end(), [](unsigned char c) {
                        return std::isalnum(c) != 0;
                      });
  return random && parseDosName(fileName.substr(1, dot - 1)).has_value();
}

namespace {

// The permission bits the new file takes over from the one it replaces, or 0644 when the target's
// status cannot be read, as for a new file.
mode_t permissionsFor(const fs::path& target) {
  std::error_code error;
  const auto old = fs::status(target, error);
  return error ? 0644 : static_cast<mode_t>(old.permissions() & fs::perms::all);
}

int writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // No progress counts as an I/O error; going round again could loop for ever.
    if (n == 0) return EIO;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void setSaveFault(SaveFault fault) { gSaveFault = std::move(fault); }

int syncFolder(const fs::path& folder) {
  if (const int error = injectedFault(SaveStep::SyncFolder, folder)) return error;
  // A target given as a bare file name has an empty parent path, which means the current folder.
  const fs::path path = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 ? 0 : errno;
  // A file system that cannot flush a folder on its own flushes it with the
  // files in it: nothing more can be done there.
  if (error == EINVAL || error == ENOTSUP) error = 0;
  ::close(fd);
  return error;
}

SaveResult saveAtomically(const fs::path& target, const std::vector<std::uint8_t>& bytes) {
  std::string temporary = temporaryPattern(target);
  if (const int error = injectedFault(SaveStep::Create, target)) return {SaveStep::Create, error};
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return {SaveStep::Create, errno};
  // Callers pass errno by value, so the close and unlink in here cannot overwrite the error
  // reported.
  const auto failed = [&](SaveStep step, int error, bool open) {
    if (open) ::close(fd);
    ::unlink(temporary.c_str());
    return SaveResult{step, error};
  };
  // mkstemp creates the file for its owner alone (0600), and the rename would carry that over to
  // the target.
  if (::fchmod(fd, permissionsFor(target)) != 0) return failed(SaveStep::Create, errno, true);
  int error = injectedFault(SaveStep::Write, target);
  if (error == 0) error = writeAll(fd, bytes);
  if (error != 0) return failed(SaveStep::Write, error, true);
  error = injectedFault(SaveStep::Sync, target);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error != 0) return failed(SaveStep::Sync, error, true);
  // A failed close is not tried again, hence false: the descriptor may already belong to another
  // file.
  if (::close(fd) != 0) return failed(SaveStep::Sync, errno, false);
  error = injectedFault(SaveStep::Rename, target);
  if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) return failed(SaveStep::Rename, error, false);
  // The temporary name is gone after the rename, so this failure has nothing to unlink and
  // bypasses failed.
  if (const int unsynced = syncFolder(target.parent_path())) return {SaveStep::SyncFolder, unsynced};
  return {};
}

}  // namespace pc
