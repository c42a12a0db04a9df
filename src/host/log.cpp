/*
 * Appends time-stamped lines to one log file whose path the whole process shares; setLogFile must
 * come before the first logLine that is to be kept.
 */
#include "host/log.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <system_error>

namespace host {

namespace {
std::filesystem::path gLogFile;
}

std::filesystem::path defaultLogFile() {
  // A relative or empty XDG_STATE_HOME is passed over in favour of the home folder.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
    return std::filesystem::path(state) / "kwizzo" / "kwizzo.log";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "state" / "kwizzo" / "kwizzo.log";
}

void setLogFile(std::filesystem::path path) { gLogFile = std::move(path); }

void logLine(std::string_view line) {
  if (gLogFile.empty()) return;
  // The sound is opened on a thread of its own and may log meanwhile.
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  // Keeps a folder that cannot be made from throwing; a line that cannot be written is dropped
  // without a word.
  std::error_code error;
  std::filesystem::create_directories(gLogFile.parent_path(), error);
  std::ofstream out(gLogFile, std::ios::app);
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::tm local{};
  ::localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  out << stamp << ' ' << line << '\n';
}

}  // namespace host
