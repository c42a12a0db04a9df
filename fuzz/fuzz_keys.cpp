// A keys file of the script host.
#include <string_view>

#include "host/script/keys_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const host::KeysFile file = host::parseKeysFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!file.error.empty() && !file.events.empty()) __builtin_trap();  // an error leaves no events
  return 0;
}
