/*
 * Starts programs as child processes and, with them, a private X server and if wanted a window
 * manager, then looks at and drives windows on that server. The XDisplay constructor runs in a
 * fixed order: server, display number, connection, manager; a failure on the way leaves a message
 * in error_ and no connection. The methods that read windows go through that one Xlib connection
 * and return an empty result without it. Keyboard input goes through the xdotool program instead,
 * which reaches the same server by its display name.
 */
#include "x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace kt {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The class keeps its connection as void*, so that its header does not need Xlib's.
Display* asDisplay(void* connection) { return static_cast<Display*>(connection); }

// A window that went away while it was looked at is no reason to stop the test.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// Turns waitpid's raw status into one number as a shell does: exit 3 gives 3, and a program killed
// by SIGKILL (9) gives 137.
int statusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

std::vector<std::string> inherited() {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) out.emplace_back(*e);
  return out;
}

// A file that cannot be opened reads as empty text, which the callers treat like one not yet
// written.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// `arguments` must hold at least the program's name, which is looked up on the PATH. The pointer
// arrays borrow the strings' own memory, which outlives the call, and both must end in a null
// pointer.
Spawned::Spawned(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::filesystem::path& output, const std::filesystem::path& errors) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = output.empty() ? std::string("/dev/null") : output.string();
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errors.empty()) {
    // The file actions run in the order they were added, so standard output is already the file
    // here. Sharing its descriptor also shares the write position, so the two streams do not
    // overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // After a failed start running() is false, wait() gives -1 and stop() does nothing.
  if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Spawned::~Spawned() { stop(); }

bool Spawned::running() { return pid_ > 0 && !wait(0ms); }

// The status is kept because a child can be waited for only once; later calls answer from it. The
// child is looked at before the clock, so a limit of 0 is a single poll, which is how running()
// uses it.
std::optional<int> Spawned::wait(std::chrono::milliseconds limit) {
  if (status_) return status_;
  if (pid_ <= 0) return -1;
  const auto end = Clock::now() + limit;
  while (true) {
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
      status_ = statusOf(raw);
      return status_;
    }
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
}

void Spawned::stop() {
  // A pid of -1 passed to kill would signal every process this user may signal, and the number of
  // a child already waited for may belong to another program by now.
  if (pid_ <= 0 || status_) return;
  ::kill(pid_, SIGTERM);
  if (!wait(2000ms)) {
    ::kill(pid_, SIGKILL);
    // Collects the killed child, so that no zombie is left.
    wait(2000ms);
  }
}

XDisplay::XDisplay(int width, int height, bool windowManager) : windowManager_(windowManager) {
  char pattern[] = "/tmp/kwizzo-xvfb-XXXXXX";
  // Creates an empty file with a unique name; only the name is used, as the server's standard
  // output.
  const int fd = ::mkstemp(pattern);
  if (fd >= 0) ::close(fd);
  const std::filesystem::path numberFile = pattern;
  // Xvfb picks a free display number and writes it on its standard output.
  server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                           std::to_string(width) + "x" + std::to_string(height) + "x24",
                                           "-nolisten", "tcp", "-noreset"},
                  inherited(), numberFile, "/dev/null");
  std::string number;
  for (const auto end = Clock::now() + 10s; Clock::now() < end && server_->running();) {
    const std::string text = readAll(numberFile);
    // The number counts only once its newline is there, since a read in the middle of writing
    // could take display 12 for 1.
    if (text.find('\n') != std::string::npos) {
      number = text.substr(0, text.find('\n'));
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  std::filesystem::remove(numberFile);
  if (number.empty()) {
    error_ = "Xvfb did not start (is the xvfb package installed?)";
    return;
  }
  name_ = ":" + number;
  // Xlib's own handler ends the process on an error. This one holds for the whole process, not
  // just for this connection.
  XSetErrorHandler(ignoreXErrors);
  connection_ = XOpenDisplay(name_.c_str());
  if (connection_ == nullptr) {
    error_ = "cannot connect to Xvfb on " + name_;
    return;
  }
  if (!windowManager) return;
  managerLog_ = numberFile.string() + ".openbox";
  // environment() uses name_, so the manager can start only after the display number is known.
  manager_.emplace(std::vector<std::string>{"openbox", "--sm-disable"}, environment(), managerLog_);
  // The manager is there once it frames a window that asks to be shown (it
  // may have missed a request made while it was starting: ask again now and then).
  Display* display = asDisplay(connection_);
  const Window root = DefaultRootWindow(display);
  const Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  for (const auto end = Clock::now() + 10s; Clock::now() < end;) {
    XMapWindow(display, probe);
    XSync(display, False);
    // About half a second of looking for each request to show the probe.
    for (int i = 0; i < 50; ++i, std::this_thread::sleep_for(10ms)) {
      Window rootOf = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(display, probe, &rootOf, &parent, &children, &count) != 0) {
        if (children != nullptr) XFree(children);
        // A manager frames a window by giving it a new parent, so a parent other than the root
        // proves that it is at work.
        if (parent != root) {
          XDestroyWindow(display, probe);
          XSync(display, False);
          return;
        }
      }
    }
    // Mapping a window that is already mapped does nothing, so it is taken down before the next
    // request.
    XUnmapWindow(display, probe);
  }
  XDestroyWindow(display, probe);
  error_ = "the window manager (openbox) did not start";
  XCloseDisplay(display);
  // Makes ready() false and keeps the destructor from closing the connection again.
  connection_ = nullptr;
}

// The connection is closed while the server still runs, because Xlib ends the process when it
// finds its server gone.
XDisplay::~XDisplay() {
  if (manager_) manager_->stop();
  if (!managerLog_.empty()) std::filesystem::remove(managerLog_);
  if (connection_ != nullptr) XCloseDisplay(asDisplay(connection_));
  if (server_) server_->stop();
}

std::vector<std::string> XDisplay::environment() const {
  std::vector<std::string> out;
  for (const std::string& e : inherited()) {
    // WAYLAND_DISPLAY is dropped as well, or a program that prefers Wayland could open its window
    // on the real desktop.
    if (e.rfind("DISPLAY=", 0) != 0 && e.rfind("WAYLAND_DISPLAY=", 0) != 0) out.push_back(e);
  }
  out.push_back("DISPLAY=" + name_);
  return out;
}

std::string XDisplay::title(unsigned long window) const {
  char* name = nullptr;
  std::string out;
  if (connection_ != nullptr && XFetchName(asDisplay(connection_), window, &name) != 0 && name != nullptr) {
    out = name;
    XFree(name);
  }
  return out;
}

std::string XDisplay::describeWindows() const {
  if (connection_ == nullptr) return "no connection";
  Display* display = asDisplay(connection_);
  std::string out;
  if (manager_) {
    out += std::string("the window manager ") + (manager_->running() ? "runs" : "ended") + ", printing: " +
           readAll(managerLog_) + "\n";
  }
  // Takes itself as `self`, since a lambda cannot name itself. Depths 0 to 3 are listed, each
  // indented two spaces more.
  const auto walk = [&](auto& self, Window under, int depth) -> void {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count) == 0) return;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      // A window can vanish between the listing and this call; it is then listed as not shown,
      // 0x0.
      const bool known = XGetWindowAttributes(display, children[i], &attributes) != 0;
      out += std::string(static_cast<std::size_t>(2 * depth), ' ') + std::to_string(children[i]) + " '" +
             title(children[i]) + "' " + (known && attributes.map_state == IsViewable ? "shown" : "not shown") + " " +
             std::to_string(known ? attributes.width : 0) + "x" + std::to_string(known ? attributes.height : 0) + "\n";
      if (depth < 3) self(self, children[i], depth + 1);
    }
    if (children != nullptr) XFree(children);
  };
  walk(walk, DefaultRootWindow(display), 0);
  return out;
}

host::Image XDisplay::icon(unsigned long window) const {
  if (connection_ == nullptr) return {};
  Display* display = asDisplay(connection_);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
  if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success || data == nullptr) {
    return {};
  }
  host::Image image;
  // 32-bit properties come as longs: width, height, then the pixels as ARGB.
  const auto* values = reinterpret_cast<const unsigned long*>(data);
  // The order matters: the sizes are read only if two values are there, and the pixels only if all
  // are. A 16x16 icon needs 2 + 256 = 258 values; further icons after it are ignored.
  if (format == 32 && count >= 2 && values[0] > 0 && values[1] > 0 && count >= 2 + values[0] * values[1]) {
    image = host::Image::blank(static_cast<int>(values[0]), static_cast<int>(values[1]));
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // The mask drops the alpha byte.
        image.put(x, y, static_cast<std::uint32_t>(values[2 + static_cast<std::size_t>(y * image.width + x)] & 0xFFFFFF));
      }
    }
  }
  XFree(data);
  return image;
}

std::string XDisplay::windowClass(unsigned long window) const {
  XClassHint hint{};
  std::string out;
  if (connection_ != nullptr && XGetClassHint(asDisplay(connection_), window, &hint) != 0) {
    if (hint.res_class != nullptr) out = hint.res_class;
    // Xlib allocates both strings, so the unused name has to be freed too.
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  return out;
}

unsigned long XDisplay::findWindow(const std::string& prefix, std::chrono::milliseconds limit) const {
  if (connection_ == nullptr) return 0;
  Display* display = asDisplay(connection_);
  // The game's window is a child of the root, or of the frame a window manager put round it.
  const auto search = [&](auto& self, Window under, int depth) -> Window {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
      XWindowAttributes attributes;
      // A window with the right title that is not yet viewable does not count; its children are
      // searched instead, and the next round looks again.
      if (title(children[i]).rfind(prefix, 0) == 0 && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        found = children[i];
      } else if (depth < 3) {
        found = self(self, children[i], depth + 1);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  };
  // Searches at least once, even with a limit of 0.
  for (const auto end = Clock::now() + limit;; std::this_thread::sleep_for(2ms)) {
    if (const Window w = search(search, DefaultRootWindow(display), 0); w != 0) return w;
    if (Clock::now() >= end) return 0;
  }
}

std::optional<WindowGeometry> XDisplay::geometry(unsigned long window) const {
  if (connection_ == nullptr) return std::nullopt;
  Display* display = asDisplay(connection_);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = 0;
  // The attributes give a position relative to the parent, which may be a frame, so the window's
  // own corner is translated to the root's coordinates.
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return WindowGeometry{x, y, attributes.width, attributes.height};
}

host::Image XDisplay::capture(unsigned long window) const {
  const auto size = geometry(window);
  if (!size) return {};
  // The area is relative to the window, so its position on the screen is left out.
  return capture(window, {0, 0, size->width, size->height});
}

host::Image XDisplay::capture(unsigned long window, const WindowGeometry& area) const {
  if (connection_ == nullptr || area.width <= 0 || area.height <= 0) return {};
  Display* display = asDisplay(connection_);
  XImage* image = XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  // The server refuses an area that reaches outside the window, or a window that is not viewable.
  if (image == nullptr) return {};
  host::Image out = host::Image::blank(area.width, area.height);
  // Counts the zero bits below a colour's mask: 0xFF0000 gives 16, 0xFF00 gives 8. The test for 0
  // keeps an empty mask from looping forever.
  const auto shiftOf = [](unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
    return shift;
  };
  const int red = shiftOf(image->red_mask);
  const int green = shiftOf(image->green_mask);
  const int blue = shiftOf(image->blue_mask);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Packs the colours as 0xRRGGBB wherever the server keeps them; this relies on the 8 bits
      // per colour of the 24-bit screen.
      out.put(x, y,
              static_cast<std::uint32_t>(((p & image->red_mask) >> red) << 16 | ((p & image->green_mask) >> green) << 8 |
                                         ((p & image->blue_mask) >> blue)));
    }
  }
  XDestroyImage(image);
  return out;
}

void XDisplay::requestClose(unsigned long window) const {
  if (connection_ == nullptr) return;
  Display* display = asDisplay(connection_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the message goes to the client that created the window, which decides for
  // itself when to close.
  XSendEvent(display, window, False, NoEventMask, &event);
  // Nothing here waits for a reply, so the request could otherwise stay in Xlib's buffer.
  XFlush(display);
}

void XDisplay::xdotool(const std::string& command, unsigned long window) const {
  // The window's number comes last, so `command` can hold options of its own. The shell splits it
  // into words, and the call returns when xdotool ends.
  const std::string line = "DISPLAY=" + name_ + " xdotool " + command + " " + std::to_string(window) + " >/dev/null 2>&1";
  [[maybe_unused]] const int status = std::system(line.c_str());
}

void XDisplay::type(unsigned long window, const std::string& keys, int delay_ms) const {
  // windowactivate asks a window manager to act, so without one the focus is set directly. --sync
  // waits for the focus before the first key is sent. `keys` is a list separated by spaces, such
  // as "a Return".
  const std::string command = "DISPLAY=" + name_ + " xdotool " + (windowManager_ ? "windowactivate" : "windowfocus") +
                              " --sync " + std::to_string(window) + " key --delay " + std::to_string(delay_ms) + " " +
                              keys + " >/dev/null 2>&1";
  [[maybe_unused]] const int status = std::system(command.c_str());
}

}  // namespace kt
