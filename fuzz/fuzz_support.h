#pragma once

// Runs a piece of the game on a fresh machine whose drive A: holds one file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/null/null_host.h"
#include "pc/machine.h"
#include "shell/program_flow.h"

namespace fuzz {

inline const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    const char* shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(shm) + "/kwizzo-fuzz-XXXXXX";
    return std::filesystem::path(::mkdtemp(pattern.data()));
  }();
  return path;
}

// The display adapters a byte of the input gives the PC: both, the monochrome
// one, the colour one, or none.
inline void chooseAdapters(pc::MachineConfig& config, std::uint8_t choice) {
  const int kind = choice & 3;
  config.monoAdapter = kind == 0 || kind == 1;
  config.colourAdapter = kind == 0 || kind == 2;
}

inline void runWithFile(const std::string& name, const std::uint8_t* data, std::size_t size,
                        const std::function<void()>& routine, pc::MachineConfig config = {}) {
  std::ofstream(folder() / name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  config.drives[0] = folder();
  pc::Machine machine(config);
  host::NullHost host;
  kwizzo::clearProgramMemory();
  pc::runProgram(machine, host, nullptr, [&] {
    routine();
    return 0;
  });
}

}  // namespace fuzz
