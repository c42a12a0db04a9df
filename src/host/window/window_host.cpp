#include "host/window/window_host.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "host/disks.h"
#include "host/host_keys.h"
#include "host/log.h"
#include "host/render/changed_areas.h"
#include "host/render/message_band.h"
#include "host/render/screen_renderer.h"
#include "host/window/window_icon.h"
#include "host/window/window_size.h"
#include "host/window/window_taken_away.h"

namespace host {

namespace {

constexpr const char* kTitle = "Kwizzo";

// Text rows: 14 pixels on the monochrome adapter, 8 on the colour one.
int bandHeight(const Image& image) { return std::max(1, image.height / 25); }
// Changes closer than two character cells are drawn as one.
constexpr int kChangeGap_px = 18;

}  // namespace

WindowHost::~WindowHost() { close(); }

// SDL's hints for the window; what the player sets in the environment
// (SDL_FRAMEBUFFER_ACCELERATION=1, say) wins over them.
void WindowHost::prepareSdl() {
  // SIGINT and SIGTERM end the program as they do any other, not as a close button.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The game may wait at a screen for hours: the desktop's screen saver may come.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's own pixels (on X, in memory shared with the server) rather
  // than a graphics card's texture: a picture of a few hundred pixels a side
  // needs no card, and without one the window opens in milliseconds and takes
  // little memory. A video driver without such pixels keeps SDL's texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL's video opens an input method for text, and Xlib's reads the
  // desktop's table of compose sequences for it: half a megabyte of text,
  // the largest part of the time before the first picture. The game takes
  // keys by their place and never text: the table it reads is empty, unless
  // the player named one. (Set before the program starts a thread of its own.)
  ::setenv("XCOMPOSEFILE", "/dev/null", 0);  // 0: a table the player named stays
  catchXErrors();
}

bool WindowHost::videoShows() {
  // Without a display SDL falls back to drawing nowhere: a game nobody sees,
  // unless the player asked for that driver.
  const char* name = SDL_GetCurrentVideoDriver();
  const std::string_view driver = name != nullptr ? name : "";
  return !(driver == "offscreen" || driver == "dummy") || std::getenv("SDL_VIDEODRIVER") != nullptr;
}

bool WindowHost::open(std::string& error) {
  prepareSdl();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (!videoShows()) {
    error = "no display to open it on (DISPLAY and WAYLAND_DISPLAY name none that answers)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_Rect usable{0, 0, 640, 480 + kDecorationHeight_px};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const WindowSize size = openingWindowSize(usable.w, usable.h);
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width_px, size.height_px,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kWindowUnitWidth_px, kWindowUnitHeight_px);
  endAsClosedWhenTakenAway(window_);
  // The game's badge rather than the desktop's generic icon; SDL copies the pixels.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint8_t*>(kWindowIconRgb.data()), kWindowIconSize_px, kWindowIconSize_px, 24,
          kWindowIconSize_px * 3, SDL_PIXELFORMAT_RGB24)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  // Keys are read by their place on the keyboard: no text input, no input method.
  SDL_StopTextInput();
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    error = SDL_GetError();
    close();
    return false;
  }
  // Black until the game's first screen.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window_);
  return true;
}

void WindowHost::close() {
  if (window_ == nullptr) return;
  if (windowTakenAway()) {
    // SDL would wait for the server's word that the window is gone, for ever.
    window_ = nullptr;
    return;
  }
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string WindowHost::titleFor(pc::Machine& machine) {
  const auto a = machine.dos().mounted('A');
  const auto b = machine.dos().mounted('B');
  if (!a && !b) return kTitle;
  return std::string(kTitle) + " - A: " + diskLabel(a) + ", B: " + diskLabel(b);
}

void WindowHost::present(pc::Machine& machine, bool blinkVisible, bool everything) {
  if (window_ == nullptr) return;
  if (std::string title = notice_.empty() ? titleFor(machine) : std::string(kTitle) + " - " + notice_;
      title != title_) {
    SDL_SetWindowTitle(window_, title.c_str());
    title_ = std::move(title);
  }
  RenderOptions options;
  options.blinkVisible = blinkVisible;
  options.monitor = monitor_;
  // Nothing to draw while the screen looks as it did.
  if (!watch_.changed(machine.shownAdapter(), options) && !everything) return;
  const bool drawn = show(pictures_.render(machine.shownAdapter(), options), everything);
  if (!drawn) watch_.forget();  // drawn whole the next time
  if (!drawn && !drawFailed_) logLine(std::string("cannot draw into the window: ") + SDL_GetError());
  drawFailed_ = !drawn;
  if (drawn && afterFirstPicture_) std::exchange(afterFirstPicture_, nullptr)();
}

Image WindowHost::withMessage(pc::Machine& machine, const std::string& message) const {
  RenderOptions options;
  options.cursor = false;
  options.monitor = monitor_;
  Image picture = renderScreen(machine.shownAdapter(), options);
  drawMessageBand(picture, message, monitor_);
  return picture;
}

void WindowHost::hold(const Image& picture) {
  if (window_ == nullptr) return;
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  if (!show(picture, true)) logLine(std::string("cannot draw into the window: ") + SDL_GetError());
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0) {
    if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.repeat == 0)) return;
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         event.window.event == SDL_WINDOWEVENT_RESTORED)) {
      show(picture, true);
    }
  }
}

void WindowHost::useFormat(const SDL_PixelFormat& format) {
  format_ = format.format;
  redShift_ = format.Rshift;
  greenShift_ = format.Gshift;
  blueShift_ = format.Bshift;
  alphaMask_ = format.Amask;
}

void WindowHost::convert(const Image& image, const PixelRect& area) {
  for (int y = area.y_px; y < area.y_px + area.height_px; ++y) {
    const std::uint8_t* in = image.rgb.data() + 3 * (static_cast<std::size_t>(y) * image.width + area.x_px);
    std::uint32_t* out = screen_.data() + static_cast<std::size_t>(y) * image.width + area.x_px;
    for (int x = 0; x < area.width_px; ++x, in += 3) {
      out[x] = static_cast<std::uint32_t>(in[0]) << redShift_ | static_cast<std::uint32_t>(in[1]) << greenShift_ |
               static_cast<std::uint32_t>(in[2]) << blueShift_ | alphaMask_;
    }
  }
}

bool WindowHost::show(const Image& image, bool everything) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  const Viewport viewport = fitViewport(surface->w, surface->h, image.width, image.height);
  const bool whole = everything || !shown_ || shown_->width != image.width || shown_->height != image.height ||
                     viewport != scaler_.viewport() || surface->format->format != format_;
  std::vector<PixelRect> areas;
  if (!whole) {
    areas = changedAreas(*shown_, image, bandHeight(image), kChangeGap_px);
    if (areas.empty()) return true;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  bool updated = false;
  if (whole) {
    useFormat(*surface->format);
    screen_.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    convert(image, {0, 0, image.width, image.height});
    scaler_.prepare(viewport, image.width, image.height);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    scaler_.scale(screen_.data(), pixels, surface->pitch,
                  {viewport.x_px, viewport.y_px, viewport.width_px, viewport.height_px});
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    updated = SDL_UpdateWindowSurface(window_) == 0;
  } else {
    // Every changed pixel first: the smoothing of one area reads its neighbours.
    for (const PixelRect& area : areas) convert(image, area);
    std::vector<SDL_Rect> rects;
    for (const PixelRect& area : areas) {
      const PixelRect reached = scaler_.reach(area);
      scaler_.scale(screen_.data(), pixels, surface->pitch, reached);
      rects.push_back({reached.x_px, reached.y_px, reached.width_px, reached.height_px});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    updated = SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) == 0;
  }
  // What did not reach the window is drawn whole the next time.
  if (!updated) {
    shown_.reset();
  } else if (whole) {
    shown_ = image;
  } else {
    // Every pixel that differs is in an area: only they are copied.
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(image.width);
    for (const PixelRect& area : areas) {
      for (int y = area.y_px; y < area.y_px + area.height_px; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * rowBytes + 3 * static_cast<std::size_t>(area.x_px);
        std::copy_n(image.rgb.begin() + static_cast<std::ptrdiff_t>(at), 3 * area.width_px,
                    shown_->rgb.begin() + static_cast<std::ptrdiff_t>(at));
      }
    }
  }
  return updated;
}

void WindowHost::toggleFullScreen() {
  fullScreen_ = !fullScreen_;
  if (window_ == nullptr) return;
  SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);
}

void WindowHost::handleKey(const SDL_KeyboardEvent& key, std::vector<HostEvent>& events) {
  const auto place = placeOfScancode(key.keysym.scancode);
  if (!place) return;
  const auto modifiers = static_cast<SDL_Keymod>(key.keysym.mod);
  if (key.type == SDL_KEYUP) {
    if (const auto word = keyboard_.release(*place)) events.push_back(keyEvent(*word));
    return;
  }
  keyboard_.followLocks(*place, locksOf(modifiers));
  // The host's own keys (host_keys.h) act once however long they are held.
  const HostKey hostKey =
      hostKeyOf({*place, keyboard_.shiftHeld(), keyboard_.ctrlHeld(), keyboard_.altHeld()});
  if (hostKey != HostKey::None) {
    if (key.repeat != 0) return;
    switch (hostKey) {
      case HostKey::FullScreen: toggleFullScreen(); break;
      case HostKey::SwapDisks: events.push_back({HostEvent::Kind::SwapDisks, 0}); break;
      case HostKey::ReadScreen: events.push_back({HostEvent::Kind::ReadScreen, 0}); break;
      case HostKey::ReadTimer: events.push_back({HostEvent::Kind::ReadTimer, 0}); break;
      case HostKey::None: break;
    }
    return;
  }
  // With the desktop's own key (the Windows or Command key) held, the key is the desktop's.
  if ((modifiers & KMOD_GUI) != 0) return;
  if (const auto word = keyboard_.press(*place)) events.push_back(keyEvent(*word));
}

void WindowHost::handle(const SDL_Event& event, std::vector<HostEvent>& events) {
  switch (event.type) {
    case SDL_QUIT:  // the window's close button
      events.push_back({HostEvent::Kind::Quit, 0});
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handleKey(event.key, events);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          if (!hidden_) events.push_back({HostEvent::Kind::Hide, 0});
          hidden_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Show draws everything again, as Redraw does.
          events.push_back({hidden_ ? HostEvent::Kind::Show : HostEvent::Kind::Redraw, 0});
          hidden_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          keyboard_.releaseAll();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

std::vector<HostEvent> WindowHost::waitForInput(WallTime deadline) {
  std::vector<HostEvent> events;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now()).count();
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(std::clamp<long long>(wait, 0, INT_MAX))) != 0) {
    handle(event, events);
    while (SDL_PollEvent(&event) != 0) handle(event, events);
  }
  // Its quit event, should the queue have been full.
  const HostEvent quit{HostEvent::Kind::Quit, 0};
  if (windowTakenAway() && std::find(events.begin(), events.end(), quit) == events.end()) events.push_back(quit);
  // Several reasons to draw everything again come as one.
  std::vector<HostEvent> merged;
  for (const HostEvent& e : events) {
    if (e.kind == HostEvent::Kind::Redraw && std::find(merged.begin(), merged.end(), e) != merged.end()) continue;
    merged.push_back(e);
  }
  return merged;
}

}  // namespace host
