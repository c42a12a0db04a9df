#pragma once

// A virtual X server of a test's own, and programs run on it: the window
// host's tests and benchmarks start one each, find the game's window, type
// into it and read its pixels back from the server.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/render/image.h"

namespace kt {

// A program started with its standard output and error in files (standard
// error with the output unless it has its own); killed at the end unless it
// ended by itself.
class Spawned {
 public:
  Spawned(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          const std::filesystem::path& output, const std::filesystem::path& errors = {});
  ~Spawned();
  Spawned(const Spawned&) = delete;
  Spawned& operator=(const Spawned&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit status (128 + the signal for a killed program), or nothing when it
  // is still running after `limit`.
  std::optional<int> wait(std::chrono::milliseconds limit);
  void stop();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct WindowGeometry {
  int x = 0;  // on the screen
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowGeometry&) const = default;
};

// Xvfb on a display number it chooses itself (-displayfd), with a screen of
// the given size, and a window manager on it when asked for (full screen
// needs one); both stopped at the end.
class XDisplay {
 public:
  XDisplay(int width, int height, bool windowManager = false);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool ready() const { return connection_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }  // ":N"
  // "DISPLAY=:N" and the rest of this process's environment.
  std::vector<std::string> environment() const;

  // The window whose title starts with `prefix`, once it is on the screen; 0 after `limit`.
  unsigned long findWindow(const std::string& prefix, std::chrono::milliseconds limit) const;
  std::string title(unsigned long window) const;
  // The windows on the screen, their titles and whether they are shown (for failure messages).
  std::string describeWindows() const;
  // The class a desktop matches with its entry's StartupWMClass.
  std::string windowClass(unsigned long window) const;
  std::optional<WindowGeometry> geometry(unsigned long window) const;
  // The first icon the window gives the desktop (_NET_WM_ICON), empty when none.
  host::Image icon(unsigned long window) const;
  // The window's pixels as the server shows them (empty when it cannot), or
  // those of a rectangle of it.
  host::Image capture(unsigned long window) const;
  host::Image capture(unsigned long window, const WindowGeometry& area) const;
  // What the window manager's close button does: WM_DELETE_WINDOW.
  void requestClose(unsigned long window) const;
  // Gives the window the keyboard and types xdotool's key names into it, `delay_ms` apart.
  void type(unsigned long window, const std::string& keys, int delay_ms = 30) const;
  // An xdotool command on the window ("windowkill": its client's connection
  // broken; "windowclose": the window destroyed).
  void xdotool(const std::string& command, unsigned long window) const;

 private:
  std::optional<Spawned> server_;
  mutable std::optional<Spawned> manager_;  // asked whether it still runs
  void* connection_ = nullptr;  // Display*
  std::string name_;
  std::string error_;
  std::filesystem::path managerLog_;
  bool windowManager_ = false;
};

}  // namespace kt
