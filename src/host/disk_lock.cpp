#include "host/disk_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/quote.h"

namespace host {

FolderLocks::~FolderLocks() {
  for (const int fd : fds_) ::close(fd);
}

FolderLocks::Result FolderLocks::lock(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
  const std::filesystem::path key = ec ? folder : canonical;
  if (std::find(held_.begin(), held_.end(), key) != held_.end()) return Result::Locked;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + quote(folder.string()) + ": " + std::strerror(errno);
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int cause = errno;
    ::close(fd);
    if (cause == EWOULDBLOCK) return Result::InUse;
    error = "cannot lock " + quote(folder.string()) + ": " + std::strerror(cause);
    return Result::Failed;
  }
  fds_.push_back(fd);
  held_.push_back(key);
  return Result::Locked;
}

}  // namespace host
