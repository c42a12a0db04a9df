/*
 * Maps DOS drives to host folders and opens files in them by DOS name. An open runs from
 * parseDosName through lookUp, which searches the folder without regard to case, to readWhole,
 * which loads the contents into a DosFile that Dos owns. Changes reach the host when close saves
 * them through saveAtomically. Host errors are sorted on the way: those meaning that nothing is
 * there become a missing file, while others are kept in readFailure_ as a fault of the disk.
 */
#include "pc/dos.h"

#include "pc/disk_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <system_error>

namespace pc {

namespace fs = std::filesystem;

// The match is exact, so other spellings such as "R" or "wb" give nothing. Both "r" and "rb"
// become Read; open looks at the text again to tell them apart.
std::optional<OpenMode> parseOpenMode(std::string_view mode) {
  if (mode == "r") return OpenMode::Read;
  if (mode == "w") return OpenMode::Write;
  if (mode == "a") return OpenMode::Append;
  if (mode == "rw") return OpenMode::ReadWrite;
  if (mode == "rb") return OpenMode::Read;
  return std::nullopt;
}

namespace {

// Neither the dot nor a slash, backslash or colon passes, so a parsed name cannot lead out of the
// mounted folder.
bool isNameCharacter(unsigned char c) {
  if (std::isalnum(c)) return true;
  constexpr std::string_view kSpecials = "!#$%&'()-@^_`{}~";
  return kSpecials.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Whether the file lacks write permission; `error` is the host's error number
// when its status cannot be read.
bool isReadOnly(const fs::path& path, int& error) {
  error = injectedDiskFault(DiskCall::Status, path);
  if (error != 0) return false;
  std::error_code status;
  const auto perms = fs::status(path, status).permissions();
  if (status) {
    error = status.value();
    return false;
  }
  // Only the owner's write bit counts: a file with mode 0444 is read-only here even when the
  // program runs as root.
  return (perms & fs::perms::owner_write) == fs::perms::none;
}

// An error of the host that means only that nothing is there.
bool meansNothingThere(int error) { return error == ENOENT || error == ENOTDIR; }

// The whole file, or nothing when it cannot be opened or is too large, or
// when reading it fails: then `readError` is the host's error number. An
// error of the host's disk is never an exception.
std::optional<std::vector<std::uint8_t>> readWhole(const fs::path& path, int& readError, int& openError) {
  readError = 0;
  openError = injectedDiskFault(DiskCall::Open, path);
  if (openError != 0) return std::nullopt;
  // O_NOFOLLOW makes the open fail with ELOOP if the name has become a link since lookUp checked
  // it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    openError = errno;
    return std::nullopt;
  }
  struct stat status {};
  readError = injectedDiskFault(DiskCall::Status, path);
  if (readError == 0 && ::fstat(fd, &status) != 0) readError = errno;
  // A file too large by its status leaves both error numbers at 0, which is how openFile
  // recognises that case.
  if (readError != 0 || static_cast<std::uintmax_t>(status.st_size) > Dos::kLargestFile) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  bool tooLarge = false;
  while (true) {
    readError = injectedDiskFault(DiskCall::Read, path);
    if (readError != 0) break;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readError = errno;
    if (n <= 0) break;
    // The size is checked again for each piece, because the file may have grown since fstat.
    if (bytes.size() + static_cast<std::size_t>(n) > Dos::kLargestFile) {
      tooLarge = true;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  if (readError != 0 || tooLarge) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<DosName> parseDosName(std::string_view text) {
  DosName result;
  // A drive prefix is taken off before the length checks: "b:FILE.TXT" gives drive B and the name
  // FILE.TXT. Without a prefix the drive stays as DosName sets it.
  if (text.size() >= 2 && text[1] == ':') {
    const unsigned char letter = static_cast<unsigned char>(text[0]);
    if (!std::isalpha(letter)) return std::nullopt;
    result.drive = static_cast<char>(std::toupper(letter));
    text.remove_prefix(2);
  }
  const auto dot = text.find('.');
  const std::string_view base = text.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  if (base.empty() || base.size() > 8) return std::nullopt;
  // A dot needs one to three characters after it, so "NAME." is refused. A second dot falls into
  // the extension and fails the character check below.
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) {
    return std::nullopt;
  }
  for (const std::string_view part : {base, extension}) {
    for (const char c : part) {
      if (!isNameCharacter(static_cast<unsigned char>(c))) return std::nullopt;
    }
  }
  // The name keeps the caller's spelling; upper and lower case are made equal only in lookUp.
  result.name = std::string(text);
  return result;
}

// Drives A to D in either case give 0 to 3, any other character -1, which callers must test before
// using it as an index.
int Dos::driveIndex(char drive) {
  const int index = std::toupper(static_cast<unsigned char>(drive)) - 'A';
  return index >= 0 && index < 4 ? index : -1;
}

void Dos::mount(char drive, fs::path folder) {
  const int index = driveIndex(drive);
  if (index >= 0) drives_[static_cast<std::size_t>(index)] = std::move(folder);
}

void Dos::unmount(char drive) {
  const int index = driveIndex(drive);
  if (index >= 0) drives_[static_cast<std::size_t>(index)].reset();
}

std::optional<fs::path> Dos::mounted(char drive) const {
  const int index = driveIndex(drive);
  if (index < 0) return std::nullopt;
  return drives_[static_cast<std::size_t>(index)];
}

// Only the folders change places, and one of them may be absent: the disk then moves to the other
// drive. Files already open keep their host paths.
void Dos::swapDrives(char first, char second) {
  const int a = driveIndex(first);
  const int b = driveIndex(second);
  if (a >= 0 && b >= 0) {
    std::swap(drives_[static_cast<std::size_t>(a)], drives_[static_cast<std::size_t>(b)]);
  }
}

// The drive need not have a folder mounted; a letter outside A to D leaves the current drive as it
// was.
void Dos::setCurrentDrive(char drive) {
  if (driveIndex(drive) >= 0) {
    currentDrive_ = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  }
}

// Drops the error: nothing comes back both for a missing file and for a disk that could not be
// read.
std::optional<fs::path> Dos::find(const DosName& name) const { return lookUp(name).path; }

Dos::Lookup Dos::lookUp(const DosName& name) const {
  Lookup result;
  // Drive 0 means that the name gave none, so the current drive is used. No folder there ends as
  // not found, without an error.
  const auto folder = mounted(name.drive == 0 ? currentDrive_ : name.drive);
  if (!folder) return result;
  // Clears a match found earlier in the listing, so that a result with an error never carries a
  // path too.
  const auto failed = [&result](int error, const fs::path& where) {
    result.path.reset();
    result.error = error;
    result.where = where;
    return result;
  };
  std::error_code error;
  if (const int fault = injectedDiskFault(DiskCall::ListFolder, *folder)) {
    if (meansNothingThere(fault)) return result;
    return failed(fault, *folder);
  }
  const std::string wanted = upper(name.name);
  // A folder may hold one name under several spellings (CATEGORY.A and
  // Category.A): every spelling opens the one that sorts first by its bytes,
  // which is the upper-case one when there is one.
  for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
    const std::string found = it->path().filename().string();
    if (upper(found) != wanted) continue;
    std::error_code status;
    fs::file_status kind;
    if (const int fault = injectedDiskFault(DiskCall::Status, it->path())) {
      status.assign(fault, std::generic_category());
    } else {
      // symlink_status looks at the link itself; status would follow it and report a plain file.
      kind = it->symlink_status(status);
    }
    if (status && !meansNothingThere(status.value())) return failed(status.value(), it->path());
    // The entry vanished between the listing and this look at it, so it counts as never listed.
    if (status) continue;
    // Only plain files count: a link could lead out of the mounted folder.
    if (!fs::is_regular_file(kind)) {
      // Remembered only to tell a folder or link of that name from no entry at all; a plain file
      // under another spelling still wins.
      result.somethingElse = true;
      continue;
    }
    if (!result.path || found < result.path->filename().string()) result.path = it->path();
  }
  // The loop also ends when the listing breaks off. A match found until then is given up, since an
  // unread entry might have sorted before it.
  if (error && !meansNothingThere(error.value())) return failed(error.value(), *folder);
  return result;
}

// Does the work of open and fills in failure as far as it gets: the drive and folder are set once
// the name has parsed. Null means that failure.cause holds the reason.
std::unique_ptr<DosFile> Dos::openFile(std::string_view text, OpenMode mode, bool binary, OpenFailure& failure) {
  const auto fail = [&failure](OpenFailure::Cause cause, int error = 0) -> std::unique_ptr<DosFile> {
    failure.cause = cause;
    failure.error = error;
    return nullptr;
  };
  const auto name = parseDosName(text);
  if (!name) return fail(OpenFailure::Cause::NotAName);
  const char drive = name->drive == 0 ? currentDrive_ : name->drive;
  failure.drive = drive;
  const auto folder = mounted(drive);
  failure.folder = folder;
  if (!folder) return fail(OpenFailure::Cause::NoDisk);
  // The disk could not be read: DOS's read fault, not a missing file.
  const auto unreadable = [&](const fs::path& where, int error) {
    readFailure_ = ReadFailure{drive, name->name, where, error};
    return fail(OpenFailure::Cause::ReadError, error);
  };
  const Lookup found = lookUp(*name);
  if (found.error != 0) return unreadable(found.where, found.error);
  const auto& existing = found.path;
  const bool writes = mode != OpenMode::Read;
  // Checked at the open, so the program learns of a read-only file now and not when close tries to
  // save.
  if (existing && writes) {
    int statusError = 0;
    const bool readOnly = isReadOnly(*existing, statusError);
    if (statusError != 0 && !meansNothingThere(statusError)) return unreadable(*existing, statusError);
    if (statusError != 0) return fail(OpenFailure::Cause::Missing, statusError);  // gone since the folder was read
    if (readOnly) return fail(OpenFailure::Cause::ReadOnly);
  }
  std::unique_ptr<DosFile> file;
  if (!existing) {
    // Read and ReadWrite need an existing file; Write and Append go on to start an empty one.
    if (mode == OpenMode::Read || mode == OpenMode::ReadWrite) {
      return fail(found.somethingElse ? OpenFailure::Cause::NotAFile : OpenFailure::Cause::Missing);
    }
    std::error_code error;
    // lookUp reports a mounted folder that has disappeared as merely an absent file, so a new file
    // needs this check of its own.
    if (!fs::is_directory(*folder, error)) return fail(OpenFailure::Cause::NoDisk);
    file = std::make_unique<DosFile>(*folder / name->name, mode, std::vector<std::uint8_t>{}, true);
  } else if (mode == OpenMode::Write) {
    // The old contents are not read, so a file that readWhole would refuse as too large can still
    // be overwritten.
    file = std::make_unique<DosFile>(*existing, mode, std::vector<std::uint8_t>{}, true);
  } else {
    int readError = 0;
    int openError = 0;
    auto bytes = readWhole(*existing, readError, openError);
    if (!bytes) {
      // Three reasons lie behind the missing bytes: a failed read, a failed open, or, with both
      // numbers 0, a file over the size limit.
      if (readError != 0) return unreadable(*existing, readError);
      // Gone since the folder was read, or become a link: no file to open.
      if (openError == ENOENT) return fail(OpenFailure::Cause::Missing, openError);
      if (openError == ELOOP) return fail(OpenFailure::Cause::NotAFile, openError);
      if (openError != 0) return unreadable(*existing, openError);
      return fail(OpenFailure::Cause::TooLarge);
    }
    file = std::make_unique<DosFile>(*existing, mode, std::move(*bytes), false, binary);
  }
  file->nameAs(drive, name->name);
  return file;
}

DosFile* Dos::open(std::string_view name, std::string_view modeText) {
  // Cleared first, so that a read fault found afterwards belongs to this open and not to an
  // earlier one.
  readFailure_.reset();
  const auto mode = parseOpenMode(modeText);
  if (!mode) return nullptr;
  OpenFailure failure;
  failure.text = std::string(name);
  auto file = openFile(name, *mode, modeText == "rb", failure);
  if (!file) {
    lastOpenFailure_ = std::move(failure);
    return nullptr;
  }
  // The list holds pointers, so the DosFile handed out stays in place as the list grows. It is
  // valid until close, discard or abandonAll removes it.
  open_.push_back(std::move(file));
  return open_.back().get();
}

std::vector<std::unique_ptr<DosFile>>::iterator Dos::entry(const DosFile* file) {
  return std::find_if(open_.begin(), open_.end(), [file](const auto& owned) { return owned.get() == file; });
}

SaveResult Dos::close(DosFile* file) {
  const auto it = entry(file);
  // A pointer that is not in the list, null included, counts as closed successfully; it is
  // compared but not dereferenced.
  if (it == open_.end()) return {};
  if ((*it)->needsSaving()) {
    const SaveResult saved = saveAtomically((*it)->hostPath(), (*it)->bytes());
    if (saveListener_) saveListener_((*it)->hostPath(), static_cast<bool>(saved));
    // After a failed save the file stays open with its bytes, so the caller can close it again to
    // retry or give it up with discard. This includes a save that failed only at flushing the
    // folder.
    if (!saved) return saved;
  }
  open_.erase(it);
  return {};
}

// Removes the file without saving, so changes not yet saved are lost. A pointer not in the list is
// ignored.
void Dos::discard(DosFile* file) {
  const auto it = entry(file);
  if (it != open_.end()) open_.erase(it);
}

// The file opened longest ago among those still open, as new ones join at the end; null when none
// is left.
DosFile* Dos::firstOpen() const { return open_.empty() ? nullptr : open_.front().get(); }

// Drops all open files without a save, which makes every pointer that open gave out invalid.
void Dos::abandonAll() { open_.clear(); }

}  // namespace pc
