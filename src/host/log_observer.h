#pragma once

#include "pc/trace_observer.h"

namespace host {

// The interactive hosts' observer: what the player must be able to find out
// afterwards (a save or a read that failed, and what was chosen) goes to the log.
class LogObserver : public pc::TraceObserver {
 public:
  void diskError(pc::Machine& machine, const pc::DiskError& error) override;
};

}  // namespace host
