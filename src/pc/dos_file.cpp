/*
 * Reads and writes one file's bytes in memory through a single position_ that getc(), seek() and
 * write() share, so a write carries on where reading stopped. Nothing here touches the host's
 * disk: dirty_ records that the bytes need saving, and a file just created starts out dirty even
 * if nothing is ever written.
 */
#include "pc/dos_file.h"

#include <algorithm>
#include <utility>

namespace pc {

namespace {
constexpr std::uint8_t kCtrlZ = 0x1A;
}

DosFile::DosFile(std::filesystem::path hostPath, OpenMode mode, std::vector<std::uint8_t> bytes,
                 bool created, bool binary)
    : binary_(binary), hostPath_(std::move(hostPath)), mode_(mode), bytes_(std::move(bytes)), dirty_(created) {
  if (mode_ == OpenMode::Append) position_ = bytes_.size();
}

std::size_t DosFile::dataEnd() {
  if (binary_) return bytes_.size();
  if (!dataEndKnown_) {
    // Searched once and kept until write() changes the bytes; with no Ctrl-Z the end is the file's
    // size.
    dataEnd_ = static_cast<std::size_t>(std::find(bytes_.begin(), bytes_.end(), kCtrlZ) -
                                        bytes_.begin());
    dataEndKnown_ = true;
  }
  return dataEnd_;
}

int DosFile::getc() {
  if (pushedBack_ != kEnd) {
    const int c = pushedBack_;
    pushedBack_ = kEnd;
    return c;
  }
  const std::size_t end = dataEnd();
  if (position_ >= end) return kEnd;
  const std::uint8_t byte = bytes_[position_++];
  if (!binary_ && byte == '\r' && position_ < end && bytes_[position_] == '\n') {
    ++position_;
    return '\n';
  }
  return byte;
}

void DosFile::ungetc(int character) {
  if (character != kEnd) pushedBack_ = character & 0xFF;
}

bool DosFile::seek(std::int64_t offset) {
  if (offset < 0) return false;
  position_ = static_cast<std::size_t>(offset);
  pushedBack_ = kEnd;
  return true;
}

void DosFile::put(std::uint8_t byte) {
  if (mode_ == OpenMode::Append) position_ = bytes_.size();
  // A seek may have gone past the end: with 3 bytes and position_ 5, two zeros fill the gap first.
  if (position_ > bytes_.size()) bytes_.resize(position_, 0);
  if (position_ == bytes_.size()) {
    bytes_.push_back(byte);
  } else {
    bytes_[position_] = byte;
  }
  ++position_;
}

void DosFile::write(std::string_view text) {
  if (mode_ == OpenMode::Read) return;
  pushedBack_ = kEnd;
  for (const char c : text) {
    if (c == '\n') put('\r');
    put(static_cast<std::uint8_t>(c));
  }
  dirty_ = true;
  dataEndKnown_ = false;
}

}  // namespace pc
