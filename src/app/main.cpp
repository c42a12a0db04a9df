// kwizzo: the quiz game on its virtual PC, in one of the hosts.
#include <iostream>
#include <string>
#include <vector>

#include "app/hosts.h"
#include "app/options.h"
#include "host/disks.h"
#include "host/log.h"

#ifndef KWIZZO_VERSION
// A fallback for builds that define no version, so that --version has text to print.
#define KWIZZO_VERSION "0.0.0"
#endif

namespace {

int usageError(const std::string& message) {
  std::cerr << "kwizzo: " << message << "\nTry 'kwizzo --help' for more information.\n";
  return host::kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name, argv[0], is left out: parseOptions takes what follows it.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const app::HostTable hosts = app::builtHosts();
  const app::ParsedOptions parsed = app::parseOptions(arguments, hosts);
  // Errors come before --help and --version, so a command line that fails to parse ends here even
  // when it asks for either.
  if (!parsed.error.empty()) return usageError(parsed.error);
  const app::Options& options = parsed.options;
  if (options.help) {
    std::cout << app::usageText(hosts);
    return 0;
  }
  if (options.version) {
    std::cout << "kwizzo " << KWIZZO_VERSION << '\n';
    return 0;
  }
  // Before a host is chosen: trying the window may already say things for the log.
  host::setLogFile(options.logFile.value_or(host::defaultLogFile()));
  std::string error;
  const host::HostEntry* chosen = app::chooseHost(options, hosts, error);
  if (chosen == nullptr) return usageError(error);

  host::DiskOptions diskOptions = options.disks;
  // Whether the disks are fresh copies depends on the host, so prepareDisks has to wait for
  // chooseHost.
  diskOptions.freshCopies = chosen->freshCopies;
  const host::DiskSetup disks = host::prepareDisks(diskOptions);
  if (!disks.error.empty()) {
    std::cerr << "kwizzo: " << disks.error << '\n';
    host::logLine("the disks cannot be set up: " + disks.error);
    // The function is optional; stderr and the log already have the message when a host leaves it
    // null.
    if (chosen->showStartError != nullptr) chosen->showStartError(options.hostSettings, disks.error);
    return host::kUsageError;
  }
  // Unlike a disk error, a warning does not stop the start; an empty string means there is none.
  if (const std::string warning = host::gameDiskWarning(disks, options.currentDrive); !warning.empty()) {
    std::cerr << "kwizzo: " << warning << '\n';
    host::logLine(warning);
  }
  pc::MachineConfig config;
  config.monoAdapter = options.monoAdapter;
  config.colourAdapter = options.colourAdapter;
  config.drives = disks.drives;
  config.currentDrive = options.currentDrive;
  return chosen->run(options.hostSettings, config);
}
