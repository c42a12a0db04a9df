#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/realtime/display_and_input.h"
#include "host/render/cell_look.h"
#include "host/render/image.h"
#include "host/render/render_cache.h"
#include "host/render/screen_watch.h"
#include "host/window/key_map.h"
#include "host/render/sharp_scaler.h"
#include "pc/machine.h"

namespace host {

// The game in a desktop window: the shown adapter's pixels enlarged by whole
// numbers and reduced by area to the largest 4:3 rectangle the window holds,
// black bars round it (SharpScaler). It draws into the window's own pixels, and
// only what changed since the last picture; it sleeps in SDL's event wait. The
// real-time core does the waiting and the clock.
class WindowHost : public DisplayAndInput {
 public:
  explicit WindowHost(const MonitorColours& monitor) : monitor_(monitor) {}
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // How SDL is to run the window, before its video starts and before the
  // program starts a thread (it sets a variable of the environment).
  static void prepareSdl();
  // Whether SDL's video, once started, shows a window to someone.
  static bool videoShows();
  // Opens the window at the size openingWindowSize gives for the desktop's
  // usable area; false (with the reason) when SDL cannot.
  bool open(std::string& error);
  void close();

  // Something to do once the window shows the game's first picture.
  void afterFirstPicture(std::function<void()> action) { afterFirstPicture_ = std::move(action); }

  void present(pc::Machine& machine, bool blinkVisible, bool everything) override;
  // Keeps `picture` on the window until a key goes down or the close button
  // is pressed (keys typed before it came do not count), drawing it again
  // when the desktop asks; SDL's event wait sleeps meanwhile.
  void hold(const Image& picture);
  // The screen the machine shows now, with the host's message over its bottom rows.
  Image withMessage(pc::Machine& machine, const std::string& message) const;
  std::vector<HostEvent> waitForInput(WallTime deadline) override;
  // In the title bar, in place of the disks while it holds.
  void showNotice(const std::string& notice) override { notice_ = notice; }

  // Shows a picture of the screen: only where it differs from the last one,
  // unless `everything` is asked for. False when the window has no pixels to draw into.
  bool show(const Image& image, bool everything);
  // "Kwizzo - A: game disk, B: question disk": which disk is in which drive.
  static std::string titleFor(pc::Machine& machine);
  // What an event of the window means to the game: keys go to the PC's
  // keyboard by their place; the host's keys (host_keys.h) give their events
  // (F11 and Alt+Enter change the window itself and give nothing).
  void handle(const SDL_Event& event, std::vector<HostEvent>& events);
  bool fullScreen() const { return fullScreen_; }
  const pc::XtKeyboard& keyboard() const { return keyboard_; }

 private:
  void handleKey(const SDL_KeyboardEvent& key, std::vector<HostEvent>& events);
  void toggleFullScreen();
  void useFormat(const SDL_PixelFormat& format);
  // The picture's pixels in `area` into the window's pixel format.
  void convert(const Image& image, const PixelRect& area);

  MonitorColours monitor_;
  SDL_Window* window_ = nullptr;
  std::uint32_t format_ = SDL_PIXELFORMAT_UNKNOWN;  // the window's pixel format
  int redShift_ = 16;
  int greenShift_ = 8;
  int blueShift_ = 0;
  std::uint32_t alphaMask_ = 0;
  ScreenWatch watch_;
  RenderCache pictures_;
  std::optional<Image> shown_;          // the picture on the window now
  std::vector<std::uint32_t> screen_;   // the same in the window's pixel format
  SharpScaler scaler_;
  std::string title_;
  std::string notice_;
  pc::XtKeyboard keyboard_;
  bool fullScreen_ = false;
  bool hidden_ = false;  // minimised: the core was told the screen cannot be shown
  bool drawFailed_ = false;
  std::function<void()> afterFirstPicture_;
};

}  // namespace host
