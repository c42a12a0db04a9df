#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/atomic_save.h"
#include "pc/dos_file.h"

namespace pc {

std::optional<OpenMode> parseOpenMode(std::string_view mode);

// A file name as DOS takes it: an optional drive "X:" and a bare 8.3 name.
struct DosName {
  char drive = 0;  // 'A'..'Z', or 0 for the current drive
  std::string name;
};

// Anything else (a path, "..", a name with blanks or wildcards) is no file name.
std::optional<DosName> parseDosName(std::string_view text);

// A file that the host failed to read: its folder could not be listed, its
// status could not be had, or opening or reading it failed for any reason but
// that nothing is there (an I/O error, no permission, no memory).
struct ReadFailure {
  char drive = 'A';
  std::string name;  // as the program gave it, without the drive
  std::filesystem::path hostPath;  // the file, or its folder when that could not be listed
  int error = 0;     // errno
};

// Why the last open that failed could not open its file, for the line the
// host prints after a fatal error. DOS itself only said that it failed.
struct OpenFailure {
  enum class Cause : std::uint8_t {
    NotAName,  // the text is no bare 8.3 file name with an optional drive
    NoDisk,    // no folder is mounted as the drive
    Missing,   // no file of that name on the disk
    NotAFile,  // the name is a link or a folder there, which are not followed
    TooLarge,  // larger than the largest file DOS opens here
    ReadOnly,  // no permission to write it (or to read it)
    ReadError, // the host failed to read it or its folder
  };
  Cause cause = Cause::Missing;
  std::string text;  // the name as the program gave it
  char drive = 'A';
  std::optional<std::filesystem::path> folder;  // the folder of the drive, when one is mounted
  int error = 0;                                // the host's errno, where there is one
};

// The DOS file system: drives A: to D: are folders of the host (or empty),
// names match without regard to case, and a file opened for writing replaces
// the old one atomically when it is closed.
class Dos {
 public:
  static constexpr std::size_t kLargestFile = 64u << 20;
  // Told after each save of a written file, with whether it was made: a host
  // that keeps its disks elsewhere (a browser's storage) writes them back then.
  using SaveListener = std::function<void(const std::filesystem::path& hostPath, bool saved)>;

  void mount(char drive, std::filesystem::path folder);
  void unmount(char drive);
  std::optional<std::filesystem::path> mounted(char drive) const;
  void swapDrives(char first, char second);
  char currentDrive() const { return currentDrive_; }
  void setCurrentDrive(char drive);

  // nullptr when the file cannot be opened in that mode.
  DosFile* open(std::string_view name, std::string_view mode);
  // Set when the last open failed because the host could not read the file or
  // its folder (never for a file that is not there).
  const std::optional<ReadFailure>& readFailure() const { return readFailure_; }
  // Why the most recent open that failed did.
  const std::optional<OpenFailure>& lastOpenFailure() const { return lastOpenFailure_; }
  // Saves a file opened for writing and forgets it. When the save fails the
  // file stays open, to be saved again or given up.
  SaveResult close(DosFile* file);
  void discard(DosFile* file);  // forget an open file, saving nothing
  DosFile* firstOpen() const;   // nullptr when no file is open
  void abandonAll();  // forget everything still open, saving nothing (Ctrl-Break)

  // Where a name lives on the host when it exists (regular files only).
  std::optional<std::filesystem::path> find(const DosName& name) const;

  void setSaveListener(SaveListener listener) { saveListener_ = std::move(listener); }

 private:
  static int driveIndex(char drive);
  // A name looked up on its drive: where it is when it exists, or the host's
  // error of the folder or file (`where`) that could not be read.
  struct Lookup {
    std::optional<std::filesystem::path> path;
    bool somethingElse = false;  // a link or a folder has the name
    int error = 0;
    std::filesystem::path where;
  };
  Lookup lookUp(const DosName& name) const;
  std::unique_ptr<DosFile> openFile(std::string_view name, OpenMode mode, bool binary, OpenFailure& failure);
  std::vector<std::unique_ptr<DosFile>>::iterator entry(const DosFile* file);

  std::array<std::optional<std::filesystem::path>, 4> drives_;
  char currentDrive_ = 'A';
  std::vector<std::unique_ptr<DosFile>> open_;
  std::optional<ReadFailure> readFailure_;
  std::optional<OpenFailure> lastOpenFailure_;
  SaveListener saveListener_;
};

}  // namespace pc
