#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/machine.h"

namespace host {

// One command-line option of a host: --NAME VALUE.
struct HostOption {
  const char* name;   // without the dashes: "pictures"
  const char* value;  // what the value is, for --help: "KIND"; nullptr: a switch, without a value
  const char* help;   // for --help; a '\n' starts another line
  // The message for a value the host does not take, or empty; nullptr: any value.
  std::string (*check)(const std::string& value) = nullptr;
  // Giving the option runs this host without --host (--keys, the script host).
  bool choosesHost = false;
};

// The values of a host's options as they were given, by name.
class HostSettings {
 public:
  void set(std::string name, std::string value) {
    for (auto& [known, old] : values_) {
      if (known == name) {
        old = std::move(value);
        return;
      }
    }
    values_.emplace_back(std::move(name), std::move(value));
  }
  std::optional<std::string> get(std::string_view name) const {
    for (const auto& [known, value] : values_) {
      if (known == name) return value;
    }
    return std::nullopt;
  }

 private:
  std::vector<std::pair<std::string, std::string>> values_;
};

// A host as the program's table of hosts lists it (src/app/hosts.cpp): its
// name for --host, its own options, and how it runs the game.
struct HostEntry {
  const char* name;
  std::span<const HostOption> options;
  // Whether it can run here without being asked for (a display, a terminal);
  // nullptr: only when asked for.
  bool (*usableByDefault)();
  // Plays the game on a machine made from `config`; kwizzo's exit status.
  int (*run)(const HostSettings& settings, const pc::MachineConfig& config);
  // Without --data, the default disks are fresh copies that go when the run
  // ends, not the player's own.
  bool freshCopies = false;
  // An option the host cannot run without, or nullptr.
  const char* requiredOption = nullptr;
  // Shows the player why the game cannot start (its disks cannot be set up)
  // where a player who started it from the desktop sees it; nullptr: standard
  // error and the log are enough.
  void (*showStartError)(const HostSettings& settings, const std::string& message) = nullptr;
};

}  // namespace host
