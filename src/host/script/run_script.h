#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "host/audio/wav_writer.h"
#include "host/host_entry.h"
#include "host/script/keys_file.h"
#include "pc/machine.h"

namespace host {

// The script host's row of the table of hosts: headless, on virtual time, from
// a keys file (--keys), writing a trace, the sound and the screens when asked.
extern const HostEntry kScriptHost;

// Runs the game headless under the script host with the keys, trace, WAV and
// shots that its options name; kwizzo's exit status.
int runScriptHost(const HostSettings& settings, const pc::MachineConfig& config);

// Loads the program afresh into a new machine and runs it under the script
// host. Returns kwizzo's exit status.
int runScript(const pc::MachineConfig& config, std::vector<KeyEvent> events, std::ostream* trace,
              WavWriter* wav = nullptr, std::optional<std::filesystem::path> shots = std::nullopt);

}  // namespace host
