#include "host/disks.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "host/quote.h"
#include "pc/dos.h"

#ifndef KWIZZO_INSTALLED_DISKS
#define KWIZZO_INSTALLED_DISKS "../share/kwizzo/disks"
#endif

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 3> kDefaultDisks = {"game-disk", "question-disk", "hard-disk"};

// Whether a name is one seedDisk gives the copy it makes of a default disk
// ("game-disk.new.XXXXXX"): what a start killed while seeding leaves behind.
bool isAbandonedDiskName(const std::string& name) {
  for (const std::string disk : kDefaultDisks) {
    const std::string prefix = disk + ".new.";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
  }
  return false;
}

bool isBundle(const fs::path& dir) {
  std::error_code error;
  return fs::is_directory(dir / "game-disk", error) && fs::is_directory(dir / "question-disk", error);
}

// Copies each file of `sources` that `disk` lacks (by its name, as DOS matches
// names: without regard to case), each one whole or not at all. Messages call
// the disk `shownAs`: the folder it is being made in goes away afterwards.
std::string copyMissing(const fs::path& disk, const std::vector<fs::path>& sources, const fs::path& shownAs) {
  pc::Dos dos;
  dos.mount('A', disk);
  std::error_code error;
  for (const fs::path& source : sources) {
    for (const auto& entry : fs::directory_iterator(source, error)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      const auto dosName = pc::parseDosName(name);
      if (dosName && dos.find(*dosName)) continue;
      std::error_code exists;
      if (fs::exists(fs::symlink_status(disk / name, exists))) continue;  // never replace what is there
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (in.bad()) return "cannot read " + quote(entry.path().string());
      if (const pc::SaveResult saved = pc::saveAtomically(disk / name, bytes); !saved) {
        return "cannot copy " + quote(entry.path().string()) + " to " + quote(shownAs.string()) + ": " +
               std::system_category().message(saved.error);
      }
    }
    if (error) return "cannot read " + quote(source.string()) + ": " + error.message();
  }
  return {};
}

// Removes a temporary set of disks when the run is over.
void removeTree(const fs::path& root) {
  std::error_code error;
  fs::remove_all(root, error);
}

}  // namespace

DiskSetup::~DiskSetup() {
  if (temporaryRoot) removeTree(*temporaryRoot);
}

std::string seedDisk(const fs::path& disk, const std::vector<fs::path>& sources) {
  std::error_code error;
  if (!fs::exists(disk, error)) {
    std::string pattern = disk.string() + ".new.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return "cannot make a folder beside " + quote(disk.string()) + ": " + std::strerror(errno);
    const fs::path partial = pattern;
    std::string failure = copyMissing(partial, sources, disk);
    fs::permissions(partial, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec,
                    error);
    if (failure.empty()) {
      fs::rename(partial, disk, error);
      // Another start made the disk first: its copy is as good as ours.
      if (error && !fs::is_directory(disk)) failure = "cannot make " + quote(disk.string()) + ": " + error.message();
    }
    // The new disk's name, flushed as a save's is, so that a power cut
    // cannot take back a disk the game has begun to play on.
    if (failure.empty()) {
      if (const int unsynced = pc::syncFolder(disk.parent_path())) {
        failure = "cannot make " + quote(disk.string()) + ": " + std::system_category().message(unsynced);
      }
    }
    removeTree(partial);
    if (!failure.empty()) return failure;
  }
  if (!fs::is_directory(disk, error)) return quote(disk.string()) + " is not a folder";
  return copyMissing(disk, sources, disk);
}

void removeAbandonedDisks(const fs::path& data) {
  std::error_code error;
  std::vector<fs::path> abandoned;
  for (const auto& entry : fs::directory_iterator(data, error)) {
    if (!isAbandonedDiskName(entry.path().filename().string())) continue;
    if (!fs::is_directory(entry.symlink_status(error))) continue;
    abandoned.push_back(entry.path());
  }
  for (const fs::path& path : abandoned) fs::remove_all(path, error);
}

void removeAbandonedSaves(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> abandoned;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (!pc::isSaveTemporaryName(entry.path().filename().string())) continue;
    if (!fs::is_regular_file(entry.symlink_status(error))) continue;
    abandoned.push_back(entry.path());
  }
  for (const fs::path& path : abandoned) fs::remove(path, error);
}

fs::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return fs::path(xdg) / "kwizzo";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : ".") / ".local" / "share" / "kwizzo";
}

std::string diskLabel(const std::optional<fs::path>& folder) {
  if (!folder) return "(empty)";
  std::string name = folder->filename().string();
  if (name.empty()) name = folder->parent_path().filename().string();  // a folder given as "dir/"
  for (char& c : name) c = c == '-' ? ' ' : c;
  return name;
}

std::optional<fs::path> bundledDisksDir() {
#ifdef KWIZZO_PAGE_DISKS
  if (isBundle(KWIZZO_PAGE_DISKS)) return fs::path(KWIZZO_PAGE_DISKS);
  return std::nullopt;
#else
  // Found from the program's own folder only: as installed, or beside it in
  // the build tree.
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  for (const fs::path& candidate : {exe.parent_path() / KWIZZO_INSTALLED_DISKS, exe.parent_path() / "disks"}) {
    if (isBundle(candidate)) return candidate.lexically_normal();
  }
  return std::nullopt;
#endif
}

namespace {

bool lockFolder(DiskSetup& setup, const fs::path& folder) {
  std::string error;
  switch (setup.locks.lock(folder, error)) {
    case FolderLocks::Result::Locked:
      return true;
    case FolderLocks::Result::InUse:
      setup.inUse = true;
      setup.error = "the disks in " + quote(folder.string()) + " are in use by another Kwizzo";
      return false;
    case FolderLocks::Result::Failed:
      setup.error = error;
      return false;
  }
  return false;
}

}  // namespace

namespace {

// The default disks of drives A: to C:, by their folders under the data folder.

// Makes the default disks of the drives that were given no folder of their own.
bool seedDefaultDisks(DiskSetup& setup, const DiskOptions& options) {
  const auto bundle = bundledDisksDir();
  if (!bundle) {
    setup.error = "cannot find the bundled disks; mount your own with --drive X=DIR";
    return false;
  }
  fs::path data;
  if (options.dataDir) {
    data = *options.dataDir;
  } else if (options.freshCopies) {
    std::string pattern = (fs::temp_directory_path() / "kwizzo-disks-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      setup.error = "cannot make a temporary folder for the disks: " + std::string(std::strerror(errno));
      return false;
    }
    data = pattern;
    setup.temporaryRoot = data;
  } else {
    data = defaultDataDir();
  }
  std::error_code error;
  fs::create_directories(data, error);
  if (error) {
    setup.error = "cannot make " + quote(data.string()) + ": " + error.message();
    return false;
  }
  // Held while the disks are made, so that two first runs take turns.
  if (!lockFolder(setup, data)) return false;
  removeAbandonedDisks(data);
  const fs::path game = *bundle / "game-disk";
  const fs::path questions = *bundle / "question-disk";
  const std::array<std::vector<fs::path>, 3> sources = {{{game}, {questions}, {game, questions}}};
  for (std::size_t i = 0; i < kDefaultDisks.size(); ++i) {
    if (options.drives[i]) continue;
    const fs::path disk = data / kDefaultDisks[i];
    if (std::string failure = seedDisk(disk, sources[i]); !failure.empty()) {
      setup.error = std::move(failure);
      return false;
    }
    setup.drives[i] = disk;
  }
  return true;
}

}  // namespace

DiskSetup prepareDisks(const DiskOptions& options) {
  DiskSetup setup;
  bool defaultsWanted = false;
  for (std::size_t i = 0; i < kDefaultDisks.size(); ++i) defaultsWanted = defaultsWanted || !options.drives[i];
  if (defaultsWanted && !seedDefaultDisks(setup, options)) return setup;
  for (std::size_t i = 0; i < options.drives.size(); ++i) {
    if (!options.drives[i]) continue;
    if (options.drives[i]->empty()) {
      setup.drives[i].reset();
    } else {
      setup.drives[i] = options.drives[i];
    }
  }
  for (const auto& drive : setup.drives) {
    if (!drive) continue;
    if (!lockFolder(setup, *drive)) return setup;
    removeAbandonedSaves(*drive);
  }
  return setup;
}

std::string gameDiskWarning(const DiskSetup& setup, char currentDrive) {
  const auto& folder = setup.drives[static_cast<std::size_t>(currentDrive - 'A')];
  const std::string drive = std::string(1, currentDrive) + ":";
  if (!folder) {
    return "drive " + drive + ", where the game starts, has no disk: the game can neither read nor save its "
           "settings and the high score";
  }
  pc::Dos dos;
  dos.mount('A', *folder);
  for (const char* name : {"qg.dat", "hiscore.dat", "qg.fnt"}) {
    if (dos.find(*pc::parseDosName(name))) return {};
  }
  return "drive " + drive + " (" + quote(folder->string()) +
         "), where the game starts, holds no game disk (no qg.dat, hiscore.dat or qg.fnt): the game starts "
         "as on a first run, and the colour title has no font";
}

}  // namespace host
