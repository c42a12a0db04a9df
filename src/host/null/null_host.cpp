/*
 * Answers each wait with the oldest queued key; throwing before the count leaves the wait that
 * found no key uncounted.
 */
#include "host/null/null_host.h"

#include "pc/machine.h"

namespace host {

void NullHost::keyAwaited(pc::Machine& machine) {
  if (keys.empty()) throw pc::RunEnded{};
  ++waits;
  machine.pressKey(keys.front());
  keys.pop_front();
}

}  // namespace host
