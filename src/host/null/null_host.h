#pragma once

#include <cstdint>
#include <deque>

#include "pc/machine_host.h"

namespace host {

// The machine host with nothing behind it: the program runs on virtual time as
// fast as it can, each wait for a key takes the next of the keys it was given,
// and the run ends (RunEnded) when none are left. Tests, fuzz targets and
// benchmarks run the game on it.
class NullHost : public pc::MachineHost {
 public:
  NullHost() = default;
  explicit NullHost(std::deque<std::uint16_t> queued) : keys(std::move(queued)) {}

  void timeAdvanced(pc::Machine&) override {}
  void keyAwaited(pc::Machine& machine) override;

  std::deque<std::uint16_t> keys;
  int waits = 0;  // how often the program waited for a key and got one
};

}  // namespace host
