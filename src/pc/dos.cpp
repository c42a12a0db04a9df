#include "pc/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace pc {

namespace fs = std::filesystem;

std::optional<OpenMode> parseOpenMode(std::string_view mode) {
  if (mode == "r") return OpenMode::Read;
  if (mode == "w") return OpenMode::Write;
  if (mode == "a") return OpenMode::Append;
  if (mode == "rw") return OpenMode::ReadWrite;
  if (mode == "rb") return OpenMode::Read;
  return std::nullopt;
}

namespace {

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

bool isReadOnly(const fs::path& path) {
  std::error_code error;
  const auto perms = fs::status(path, error).permissions();
  return error || (perms & fs::perms::owner_write) == fs::perms::none;
}

std::optional<std::vector<std::uint8_t>> readWhole(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error || size > Dos::kLargestFile) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<DosName> parseDosName(std::string_view text) {
  DosName result;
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
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) {
    return std::nullopt;
  }
  for (const std::string_view part : {base, extension}) {
    for (const char c : part) {
      if (!isNameCharacter(static_cast<unsigned char>(c))) return std::nullopt;
    }
  }
  result.name = std::string(text);
  return result;
}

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

void Dos::swapDrives(char first, char second) {
  const int a = driveIndex(first);
  const int b = driveIndex(second);
  if (a >= 0 && b >= 0) {
    std::swap(drives_[static_cast<std::size_t>(a)], drives_[static_cast<std::size_t>(b)]);
  }
}

void Dos::setCurrentDrive(char drive) {
  if (driveIndex(drive) >= 0) {
    currentDrive_ = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  }
}

std::optional<fs::path> Dos::find(const DosName& name) const {
  const auto folder = mounted(name.drive == 0 ? currentDrive_ : name.drive);
  if (!folder) return std::nullopt;
  std::error_code error;
  fs::directory_iterator it(*folder, error);
  if (error) return std::nullopt;
  const std::string wanted = upper(name.name);
  std::optional<fs::path> match;
  for (const auto& entry : it) {
    const std::string found = entry.path().filename().string();
    if (upper(found) != wanted) continue;
    // Only plain files count: a link could lead out of the mounted folder.
    if (!fs::is_regular_file(entry.symlink_status(error))) continue;
    if (found == name.name) return entry.path();
    if (!match || entry.path() < *match) match = entry.path();
  }
  return match;
}

std::unique_ptr<DosFile> Dos::openFile(std::string_view text, OpenMode mode, bool binary) const {
  const auto name = parseDosName(text);
  if (!name) return nullptr;
  const char drive = name->drive == 0 ? currentDrive_ : name->drive;
  const auto folder = mounted(drive);
  if (!folder) return nullptr;
  const auto existing = find(*name);
  const bool writes = mode != OpenMode::Read;
  if (existing && writes && isReadOnly(*existing)) return nullptr;
  if (!existing) {
    if (mode == OpenMode::Read || mode == OpenMode::ReadWrite) return nullptr;
    std::error_code error;
    if (!fs::is_directory(*folder, error)) return nullptr;
    return std::make_unique<DosFile>(*folder / name->name, mode, std::vector<std::uint8_t>{},
                                     true);
  }
  if (mode == OpenMode::Write) {
    return std::make_unique<DosFile>(*existing, mode, std::vector<std::uint8_t>{}, true);
  }
  auto bytes = readWhole(*existing);
  if (!bytes) return nullptr;
  return std::make_unique<DosFile>(*existing, mode, std::move(*bytes), false, binary);
}

DosFile* Dos::open(std::string_view name, std::string_view modeText) {
  const auto mode = parseOpenMode(modeText);
  if (!mode) return nullptr;
  auto file = openFile(name, *mode, modeText == "rb");
  if (!file) return nullptr;
  open_.push_back(std::move(file));
  return open_.back().get();
}

void Dos::close(DosFile* file) {
  const auto it = std::find_if(open_.begin(), open_.end(),
                               [file](const auto& owned) { return owned.get() == file; });
  if (it == open_.end()) return;
  if ((*it)->needsSaving()) {
    const bool saved = saveAtomically((*it)->hostPath(), (*it)->bytes());
    if (saveListener_) saveListener_((*it)->hostPath(), saved);
  }
  open_.erase(it);
}

void Dos::closeAll() {
  while (!open_.empty()) close(open_.front().get());
}

void Dos::abandonAll() { open_.clear(); }

bool saveAtomically(const fs::path& target, const std::vector<std::uint8_t>& bytes) {
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX"))
                            .string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  std::error_code error;
  const auto oldStatus = fs::status(target, error);
  const mode_t permissions =
      error ? 0644 : static_cast<mode_t>(oldStatus.permissions() & fs::perms::all);
  bool ok = ::fchmod(fd, permissions) == 0;
  std::size_t written = 0;
  while (ok && written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) {
      ok = false;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(pattern.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(pattern.c_str());
  return ok;
}

}  // namespace pc
