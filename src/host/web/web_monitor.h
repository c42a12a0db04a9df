#pragma once

#include <optional>
#include <string_view>

#include "host/render/cell_look.h"

namespace host {

// The monochrome monitors a player can choose on the page: "green" (the
// default, a P1 phosphor's green), "amber", and "white" (the adapter's greys).
std::optional<MonitorColours> monitorNamed(std::string_view name);

inline constexpr std::string_view kDefaultMonitor = "green";

}  // namespace host
