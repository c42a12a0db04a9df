/*
 * Holds one process-wide hook for failing disk reads; without a hook every call gets 0.
 */
#include "pc/disk_faults.h"

#include <utility>

namespace pc {

namespace {
DiskFault gDiskFault;
}

void setDiskFault(DiskFault fault) { gDiskFault = std::move(fault); }

int injectedDiskFault(DiskCall call, const std::filesystem::path& path) {
  return gDiskFault ? gDiskFault(call, path) : 0;
}

}  // namespace pc
