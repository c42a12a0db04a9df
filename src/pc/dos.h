#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  void close(DosFile* file);
  void closeAll();    // save and close everything still open (program exit)
  void abandonAll();  // forget everything still open, saving nothing (Ctrl-Break)

  // Where a name lives on the host when it exists (regular files only).
  std::optional<std::filesystem::path> find(const DosName& name) const;

  void setSaveListener(SaveListener listener) { saveListener_ = std::move(listener); }

 private:
  static int driveIndex(char drive);
  std::unique_ptr<DosFile> openFile(std::string_view name, OpenMode mode, bool binary) const;

  std::array<std::optional<std::filesystem::path>, 4> drives_;
  char currentDrive_ = 'A';
  std::vector<std::unique_ptr<DosFile>> open_;
  SaveListener saveListener_;
};

// Replaces `target` with `bytes` through a temporary file in the same folder.
bool saveAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes);

}  // namespace pc
