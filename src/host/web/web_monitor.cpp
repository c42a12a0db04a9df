/*
 * Maps a monitor's name, matched exactly and in lower case, to its two colours; other names give
 * nullopt.
 */
#include "host/web/web_monitor.h"

namespace host {

std::optional<MonitorColours> monitorNamed(std::string_view name) {
  if (name == "green") return MonitorColours{0x2EB82E, 0x6CFF6C};
  if (name == "amber") return MonitorColours{0xC88200, 0xFFB700};
  if (name == "white") return MonitorColours{0xAAAAAA, 0xFFFFFF};
  return std::nullopt;
}

}  // namespace host
