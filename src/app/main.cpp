// kwizzo: the quiz game on its virtual PC, in one of the hosts.
#include <iostream>
#include <string>
#include <vector>

#include "host/disks.h"
#include "app/hosts.h"
#include "host/log.h"
#include "app/options.h"

#ifndef KWIZZO_VERSION
#define KWIZZO_VERSION "0.0.0"
#endif

namespace {

int usageError(const std::string& message) {
  std::cerr << "kwizzo: " << message << "\nTry 'kwizzo --help' for more information.\n";
  return host::kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const host::ParsedOptions parsed = host::parseOptions(arguments);
  if (!parsed.error.empty()) return usageError(parsed.error);
  const host::Options& options = parsed.options;
  if (options.help) {
    std::vector<std::string> names;
    for (const host::HostEntry& entry : host::builtHosts()) names.emplace_back(entry.name);
    std::cout << host::usageText(names);
    return 0;
  }
  if (options.version) {
    std::cout << "kwizzo " << KWIZZO_VERSION << '\n';
    return 0;
  }
  std::string error;
  const host::HostEntry* chosen = host::chooseHost(options, error);
  if (chosen == nullptr) return usageError(error);

  const host::DiskSetup disks = host::prepareDisks(options);
  if (!disks.error.empty()) {
    std::cerr << "kwizzo: " << disks.error << '\n';
    return disks.inUse ? host::kUsageError : 1;
  }
  pc::MachineConfig config;
  config.monoAdapter = options.monoAdapter;
  config.colourAdapter = options.colourAdapter;
  config.drives = disks.drives;
  config.currentDrive = options.currentDrive;

  host::setLogFile(options.logFile.value_or(host::defaultLogFile()));
  return chosen->run(options, config);
}
