#include "host/render/monitor_colours.h"

namespace host {

MonitorColours monitorColours(Monitor monitor) {
  switch (monitor) {
    case Monitor::Green: return {0x3DAA27, 0x5CFF3A};  // P1 phosphor, a slightly yellow green
    case Monitor::Amber: return {0xAA7500, 0xFFB000};  // P3 phosphor
    case Monitor::White: return {0xA0A3AA, 0xF0F4FF};  // P4 phosphor, a slightly blue white
  }
  return {};
}

std::optional<Monitor> monitorNamed(std::string_view name) {
  if (name == "green") return Monitor::Green;
  if (name == "amber") return Monitor::Amber;
  if (name == "white") return Monitor::White;
  return std::nullopt;
}

}  // namespace host
