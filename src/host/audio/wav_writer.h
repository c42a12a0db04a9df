#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace host {

// Writes 16-bit mono PCM samples as a WAV file, filling in the sizes at the end.
class WavWriter {
 public:
  WavWriter(std::FILE* file, int sampleRate);
  void write(const std::vector<std::int16_t>& samples);
  bool finish();  // false when the file could not be written
  int error() const { return error_; }  // then the system's error number, when it gave one

 private:
  void check(bool ok);

  std::FILE* file_;
  int sampleRate_;
  std::uint32_t dataBytes_ = 0;
  bool ok_ = true;
  int error_ = 0;
};

std::vector<std::uint8_t> wavHeader(int sampleRate, std::uint32_t dataBytes);

}  // namespace host
