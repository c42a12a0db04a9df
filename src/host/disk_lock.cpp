#include "host/disk_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + quote(folder.string()) + ": " + std::strerror(errno);
    return Result::Failed;
  }
  // One folder may be mounted twice under two paths (a link, a bind mount):
  // it is the same folder when it is the same device and inode, and this run
  // holds its lock already.
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int cause = errno;
    ::close(fd);
    error = "cannot open " + quote(folder.string()) + ": " + std::strerror(cause);
    return Result::Failed;
  }
  const FolderId id{status.st_dev, status.st_ino};
  if (std::find(held_.begin(), held_.end(), id) != held_.end()) {
    ::close(fd);
    return Result::Locked;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int cause = errno;
    ::close(fd);
    if (cause == EWOULDBLOCK) return Result::InUse;
    error = "cannot lock " + quote(folder.string()) + ": " + std::strerror(cause);
    return Result::Failed;
  }
  fds_.push_back(fd);
  held_.push_back(id);
  return Result::Locked;
}

}  // namespace host
