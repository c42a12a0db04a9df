#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

enum class OpenMode : std::uint8_t { Read, Write, Append, ReadWrite };

// An open DOS file, in text mode unless opened "rb". The whole file is held in
// memory while it is open; a file opened for writing is saved when it is
// closed, atomically. Text-mode reading turns CR LF into LF and ends the data
// at the first Ctrl-Z; seeking uses raw byte offsets.
class DosFile {
 public:
  static constexpr int kEnd = -1;

  DosFile(std::filesystem::path hostPath, OpenMode mode, std::vector<std::uint8_t> bytes,
          bool created, bool binary = false);

  int getc();
  void ungetc(int character);
  bool seek(std::int64_t offset);  // from the start; false (and no move) when negative
  void write(std::string_view text);  // LF is written as CR LF

  // The drive and the name the program opened it by, for DOS's messages.
  void nameAs(char drive, std::string name) {
    drive_ = drive;
    dosName_ = std::move(name);
  }
  char drive() const { return drive_; }
  const std::string& dosName() const { return dosName_; }

  OpenMode mode() const { return mode_; }
  bool needsSaving() const { return dirty_; }
  const std::filesystem::path& hostPath() const { return hostPath_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::size_t dataEnd();
  bool binary_ = false;  // "rb": bytes as they are, no CR LF and no Ctrl-Z
  void put(std::uint8_t byte);

  std::filesystem::path hostPath_;
  char drive_ = 'A';
  std::string dosName_;
  OpenMode mode_;
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  int pushedBack_ = kEnd;
  bool dirty_ = false;
  bool dataEndKnown_ = false;
  std::size_t dataEnd_ = 0;
};

}  // namespace pc
