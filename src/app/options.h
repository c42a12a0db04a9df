#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/render/monitor_colours.h"

namespace host {

enum class HostKind { Default, Script, Terminal, Window };

// The name --host takes for a host.
const char* hostName(HostKind kind);

// The exit status of a bad command line or keys file.
inline constexpr int kUsageError = 2;

struct Options {
  HostKind host = HostKind::Default;
  std::optional<std::string> keysFile;   // "-" is standard input
  std::optional<std::string> traceFile;  // "-" is standard output
  std::optional<std::string> wavFile;
  std::optional<std::filesystem::path> shotsDir;  // a PNG of each screen of the trace
  bool monoAdapter = true;
  bool colourAdapter = true;
  Monitor monitor = Monitor::Green;  // how the window shows the monochrome adapter
  std::array<std::optional<std::filesystem::path>, 4> drives{};
  bool drivesGiven = false;
  char currentDrive = 'A';
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> logFile;
  std::string pictures = "auto";  // the terminal's colour pictures: auto, sixel, kitty, iterm or symbols
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments);

// The --help text, listing the hosts this build has.
std::string usageText(const std::vector<std::string>& hostNames);

}  // namespace host
