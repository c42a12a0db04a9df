#include "host/disks.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#ifndef KWIZZO_BUNDLED_DISKS
#define KWIZZO_BUNDLED_DISKS ""
#endif

namespace host {

namespace fs = std::filesystem;

namespace {

bool isBundle(const fs::path& dir) {
  std::error_code error;
  return fs::is_directory(dir / "game-disk", error) && fs::is_directory(dir / "question-disk", error);
}

// Makes `disk` from the bundled folders the first time; afterwards leaves it alone.
std::string seed(const fs::path& disk, const std::vector<fs::path>& sources) {
  std::error_code error;
  if (fs::exists(disk, error)) return {};
  const fs::path partial = disk.string() + ".new";
  fs::remove_all(partial, error);
  fs::create_directories(partial, error);
  if (error) return "cannot make " + partial.string() + ": " + error.message();
  for (const fs::path& source : sources) {
    for (const auto& entry : fs::directory_iterator(source, error)) {
      if (!entry.is_regular_file()) continue;
      fs::copy_file(entry.path(), partial / entry.path().filename(), error);
      if (error) return "cannot copy " + entry.path().string() + ": " + error.message();
      fs::permissions(partial / entry.path().filename(),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                          fs::perms::others_read,
                      error);
    }
    if (error) return "cannot read " + source.string() + ": " + error.message();
  }
  fs::rename(partial, disk, error);
  if (error) return "cannot make " + disk.string() + ": " + error.message();
  return {};
}

}  // namespace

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
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    for (const fs::path& candidate :
         {exe.parent_path() / "disks", exe.parent_path().parent_path() / "share" / "kwizzo" / "disks"}) {
      if (isBundle(candidate)) return candidate;
    }
  }
  const fs::path built = KWIZZO_BUNDLED_DISKS;
  if (!built.empty() && isBundle(built)) return built;
  return std::nullopt;
}

DiskSetup prepareDisks(const Options& options) {
  DiskSetup setup;
  if (options.drivesGiven) {
    setup.drives = options.drives;
    return setup;
  }
  const auto bundle = bundledDisksDir();
  if (!bundle) {
    setup.error = "cannot find the bundled disks; mount your own with --drive X=DIR";
    return setup;
  }
  const fs::path data = options.dataDir.value_or(defaultDataDir());
  const fs::path game = *bundle / "game-disk";
  const fs::path questions = *bundle / "question-disk";
  const std::array<std::pair<const char*, std::vector<fs::path>>, 3> disks = {{
      {"game-disk", {game}},
      {"question-disk", {questions}},
      {"hard-disk", {game, questions}},
  }};
  for (std::size_t i = 0; i < disks.size(); ++i) {
    const fs::path disk = data / disks[i].first;
    if (std::string error = seed(disk, disks[i].second); !error.empty()) {
      setup.error = std::move(error);
      return setup;
    }
    setup.drives[i] = disk;
  }
  return setup;
}

}  // namespace host
