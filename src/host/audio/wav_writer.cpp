#include "host/audio/wav_writer.h"

#include <cerrno>
#include <cstring>

namespace host {

namespace {
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
}  // namespace

std::vector<std::uint8_t> wavHeader(int sampleRate, std::uint32_t dataBytes) {
  std::vector<std::uint8_t> h;
  putTag(h, "RIFF");
  put32(h, 36 + dataBytes);
  putTag(h, "WAVE");
  putTag(h, "fmt ");
  put32(h, 16);
  put16(h, 1);  // PCM
  put16(h, 1);  // mono
  put32(h, static_cast<std::uint32_t>(sampleRate));
  put32(h, static_cast<std::uint32_t>(sampleRate) * 2);
  put16(h, 2);
  put16(h, 16);
  putTag(h, "data");
  put32(h, dataBytes);
  return h;
}

void WavWriter::check(bool ok) {
  if (ok || !ok_) return;
  ok_ = false;
  error_ = errno;
}

WavWriter::WavWriter(std::FILE* file, int sampleRate) : file_(file), sampleRate_(sampleRate) {
  const auto header = wavHeader(sampleRate_, 0);
  check(std::fwrite(header.data(), 1, header.size(), file_) == header.size());
}

void WavWriter::write(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(samples.size() * 2);
  for (const std::int16_t sample : samples) put16(bytes, static_cast<std::uint16_t>(sample));
  check(std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size());
  dataBytes_ += static_cast<std::uint32_t>(samples.size() * 2);
}

bool WavWriter::finish() {
  // A pipe cannot seek back: its header keeps the size 0, which players read as "to the end".
  // The seek writes out what is buffered first: a write that fails there (a full
  // disk, with nothing written before) leaves the stream's error flag.
  if (std::fseek(file_, 0, SEEK_SET) == 0) {
    const auto header = wavHeader(sampleRate_, dataBytes_);
    check(std::fwrite(header.data(), 1, header.size(), file_) == header.size());
  }
  check(std::fflush(file_) == 0);
  if (std::ferror(file_) != 0) check(false);
  return ok_;
}

}  // namespace host
