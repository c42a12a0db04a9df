#pragma once

#include <filesystem>
#include <string_view>

namespace host {

// The hosts' log: lines that must not go on the game's screen (a missing audio
// device, say). By default $XDG_STATE_HOME/kwizzo/kwizzo.log, that is
// ~/.local/state/kwizzo/kwizzo.log.
std::filesystem::path defaultLogFile();
void setLogFile(std::filesystem::path path);
void logLine(std::string_view line);

}  // namespace host
