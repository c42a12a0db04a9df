#pragma once

#include <span>
#include <string>

#include "app/options.h"
#include "pc/machine.h"

namespace host {

// One host this build has: its name for --host, and how it runs the game.
struct HostEntry {
  HostKind kind;
  const char* name;
  // Whether it can run here without being asked for (a display, a terminal).
  bool (*usableByDefault)();
  int (*run)(const Options& options, const pc::MachineConfig& config);
};

// The hosts built in, in the order the default choice tries them.
std::span<const HostEntry> builtHosts();

// The host --host names, or the first one usable here; nullptr (with the
// reason) when there is none.
const HostEntry* chooseHost(const Options& options, std::string& error);

}  // namespace host
