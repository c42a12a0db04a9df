/*
 * Writes a description of each disk error to the host log.
 */
#include "host/log_observer.h"

#include "host/log.h"
#include "pc/critical_error.h"

namespace host {

void LogObserver::diskError(pc::Machine&, const pc::DiskError& error) { logLine(pc::describeDiskError(error)); }

}  // namespace host
