#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/disks.h"
#include "host/exit_status.h"
#include "host/host_entry.h"

namespace app {

// The hosts a build has, in the order the default choice tries them.
using HostTable = std::span<const host::HostEntry* const>;

struct Options {
  // The host --host names or an option of its own chose (--keys); nullptr: the
  // first one usable here.
  const host::HostEntry* host = nullptr;
  host::HostSettings hostSettings;  // the hosts' own options, by name
  // Each host option given, with the host it belongs to.
  std::vector<std::pair<const host::HostEntry*, std::string>> hostOptionsGiven;
  bool monoAdapter = true;
  bool colourAdapter = true;
  host::DiskOptions disks;  // --drive and --data
  char currentDrive = 'A';
  std::optional<std::filesystem::path> logFile;
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments, HostTable hosts);

// The host to run: the one asked for, or the first usable here; nullptr, with
// the reason, when there is none or the options do not go with it.
const host::HostEntry* chooseHost(const Options& options, HostTable hosts, std::string& error);

// The --help text, with the hosts this build has and their options.
std::string usageText(HostTable hosts);

}  // namespace app
