#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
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

  OpenMode mode() const { return mode_; }
  bool needsSaving() const { return dirty_; }
  const std::filesystem::path& hostPath() const { return hostPath_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::size_t dataEnd();
  bool binary_ = false;  // "rb": bytes as they are, no CR LF and no Ctrl-Z
  void put(std::uint8_t byte);

  std::filesystem::path hostPath_;
  OpenMode mode_;
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  int pushedBack_ = kEnd;
  bool dirty_ = false;
  bool dataEndKnown_ = false;
  std::size_t dataEnd_ = 0;
};

}  // namespace pc
