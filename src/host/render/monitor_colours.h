#pragma once

#include <optional>
#include <string_view>

#include "host/render/cell_look.h"

namespace host {

// The monochrome monitors the adapter came with: its own green screen, and the
// amber and white ones sold beside it.
enum class Monitor { Green, Amber, White };

// The two levels of light each showed: the normal one at two thirds of the
// intensified one, as the adapter's intensity signal gave them.
MonitorColours monitorColours(Monitor monitor);

std::optional<Monitor> monitorNamed(std::string_view name);

}  // namespace host
