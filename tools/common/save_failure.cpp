/*
 * Turns the error code of a failed save into a reason the author can read, with advice where the
 * code suggests a remedy. describeSaveFailure picks the words by code and, for a missing path,
 * asks folderProblem, which looks at the disk again. Both take the folder from folderOf, so they
 * name the same one.
 */
#include "save_failure.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tools {

namespace fs = std::filesystem;

fs::path folderOf(const fs::path& target) {
  const fs::path parent = target.parent_path();
  // A bare name such as disk.img has an empty parent path.
  return parent.empty() ? fs::path(".") : parent;
}

std::string folderProblem(const fs::path& target) {
  const fs::path folder = folderOf(target);
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  // Tested before error, since a missing folder can set that too and would then lose the mkdir
  // advice.
  if (status.type() == fs::file_type::not_found) {
    return "there is no folder '" + folder.string() + "'; make it first with mkdir -p '" + folder.string() + "'";
  }
  if (error) return "cannot look at the folder '" + folder.string() + "': " + error.message();
  if (!fs::is_directory(status)) return "'" + folder.string() + "' is not a folder";
  return {};
}

std::string describeSaveFailure(const fs::path& target, const pc::SaveResult& result) {
  const std::string folder = folderOf(target).string();
  std::string why;
  switch (result.error) {
    case ENOENT:
      // Asked after the save has failed, so an empty answer means only that the folder is there
      // now.
      if (std::string problem = folderProblem(target); !problem.empty()) return problem;
      why = "the folder '" + folder + "' went away while it was written";
      break;
    case EACCES:
    case EPERM:
      why = "no permission to write in '" + folder + "'; give it with chmod u+w '" + folder + "'";
      break;
    case EROFS:
      why = "'" + folder + "' is on a read-only file system; write the file elsewhere";
      break;
    case ENOSPC:
    case EDQUOT:
      why = "the disk is full; make room and try again";
      break;
    case EISDIR:
      why = "it is a folder; give the name of the file to make";
      break;
    case ENOTDIR:
      why = "'" + folder + "' is not a folder";
      break;
    default:
      why = std::strerror(result.error);
      break;
  }
  return why;
}

}  // namespace tools
