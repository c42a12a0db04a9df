#pragma once

#include "app/options.h"

namespace app {

// The hosts built in, in the order the default choice tries them.
HostTable builtHosts();

}  // namespace app
