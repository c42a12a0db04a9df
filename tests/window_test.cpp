// The window host's pure parts: the size a window opens at, and what the
// window's events (its keys among them) mean to the game.
#include <gtest/gtest.h>

#include "host/render/monitor_colours.h"
#include "host/window/window_host.h"
#include "host/window/window_size.h"
#include "pc/machine.h"

namespace host {
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// WindowSize. A failed size check then prints "1224x918" instead of the struct's raw bytes.
void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.width_px << "x" << size.height_px; }
}  // namespace host

namespace {

// 85% of the desktop across and down at 4:3, not below the monochrome
// screen's own 720x540; on a small desktop as large as fits under the title
// bar; whichever of the two sides is short decides.
TEST(WindowViewport, ANewWindowTakesMostOfTheDesktopOrAllItCanOfASmallOne) {
  struct Case {
    int usableWidth, usableHeight;
    host::WindowSize expected;
  };
  // On 1920x1080, 85% of the height is 918, and 918 * 4 / 3 = 1224 is well within 85% of the
  // width. Sizes are whole multiples of 4x3: 1920x1040 allows 884 rows, cut to 882 = 294 * 3, with
  // 1176 = 294 * 4 across. The rows 720x588 and 720x587 sit on the edge of the room kept for the
  // title bar: 588 - 48 = 540 just fits, while 539 is cut to 537. The last row holds the floor of
  // 320x240, even on a desktop smaller than that.
  const Case cases[] = {
      {1920, 1080, {1224, 918}},  {1920, 1040, {1176, 882}},  {2560, 1440, {1632, 1224}},
      {3840, 2160, {2448, 1836}}, {3440, 1440, {1632, 1224}}, {1280, 1024, {1088, 816}},
      {1600, 900, {1020, 765}},   {1024, 768, {868, 651}},    {1080, 1920, {916, 687}},
      {800, 600, {720, 540}},     {720, 588, {720, 540}},     {720, 587, {716, 537}},
      {640, 480, {576, 432}},     {1280, 527, {636, 477}},    {100, 100, {320, 240}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::openingWindowSize(c.usableWidth, c.usableHeight), c.expected)
        << c.usableWidth << "x" << c.usableHeight;
  }
}

}  // namespace

namespace {

// The keysym's `sym` stays 0, so these events identify a key by its scancode alone. The modifiers
// are not worked out from earlier events: a case has to pass the state that belongs to each one,
// such as KMOD_NONE once Alt is up.
SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, Uint16 mod, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  return e;
}

// The other fields stay zero, so a size change made here carries no new size.
SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

using host::HostEvent;
using Kind = HostEvent::Kind;

// A run of events for one host, and everything the game must be told because of them, in order.
struct EventCase {
  const char* what;
  std::vector<SDL_Event> events;
  std::vector<HostEvent> expected;
};

TEST(WindowEvents, WhatTheWindowsEventsMeanToTheGame) {
  const SDL_Event quit = [] {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
  }();
  // A key's value has the scan code in its high byte and the character in its low byte: A gives
  // 0x1E61, and 0x1E41 with Caps Lock. A code typed on the keypad has no scan code, so 6 and 5
  // make 65 = 0x0041; Alt+X has no character, hence 0x2D00.
  const EventCase cases[] = {
      {"a key", {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE)}, {{Kind::Key, 0x1E61}}},
      {"a held key repeats at the typematic rate",
       {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, true),
        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, true), keyEvent(SDL_KEYUP, SDL_SCANCODE_A, KMOD_NONE)},
       {{Kind::Key, 0x1E61}, {Kind::Key, 0x1E61}, {Kind::Key, 0x1E61}}},
      {"the host's keys act once however long they are held",
       {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F12, KMOD_NONE), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F12, KMOD_NONE, true),
        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_PAUSE, KMOD_LCTRL),
        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_PAUSE, KMOD_LCTRL, true), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_LCTRL),
        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_LCTRL, true)},
       {{Kind::SwapDisks, 0}, {Kind::CtrlBreak, 0}, {Kind::ReadScreen, 0}}},
      {"Caps Lock as SDL reports it", {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_CAPS)}, {{Kind::Key, 0x1E41}}},
      {"with the desktop's key held the key is the desktop's",
       {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LGUI, KMOD_LGUI), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LGUI),
        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F12, KMOD_LGUI), keyEvent(SDL_KEYUP, SDL_SCANCODE_A, KMOD_LGUI)},
       {{Kind::SwapDisks, 0}}},
      {"the close button ends the program now", {quit}, {{Kind::Quit, 0}}},
      {"Alt 6 5 on the keypad types A when Alt is let go",
       {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_6, KMOD_LALT),
        keyEvent(SDL_KEYUP, SDL_SCANCODE_KP_6, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_5, KMOD_LALT),
        keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE)},
       {{Kind::Key, 0x0041}}},
      {"a Shift or Ctrl tap between the digits keeps the code",
       {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_6, KMOD_LALT),
        keyEvent(SDL_KEYUP, SDL_SCANCODE_KP_6, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LALT),
        keyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, KMOD_LALT),
        keyEvent(SDL_KEYUP, SDL_SCANCODE_RCTRL, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_5, KMOD_LALT),
        keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE)},
       {{Kind::Key, 0x0041}}},
      {"another key between the digits spoils the code",
       {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_6, KMOD_LALT),
        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_LALT), keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE)},
       {{Kind::Key, 0x2D00}}},
      {"the window losing the keyboard lets go of Alt without the code",
       {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_6, KMOD_LALT),
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE),
        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE)},
       {{Kind::Key, 0x1E61}}},
      {"full screen changes the window only", {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE)}, {}},
      {"minimised: the screen cannot be shown; back: shown again",
       {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
        windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_EXPOSED)},
       {{Kind::Hide, 0}, {Kind::Show, 0}, {Kind::Redraw, 0}}},
      {"uncovered or resized: drawn again",
       {windowEvent(SDL_WINDOWEVENT_EXPOSED), windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)},
       {{Kind::Redraw, 0}, {Kind::Redraw, 0}}},
  };
  for (const EventCase& c : cases) {
    // A new host for each case, so that an unfinished Alt code or a minimised window left by one
    // cannot change the next.
    host::WindowHost window(host::monitorColours(host::Monitor::Green));  // never opened
    std::vector<HostEvent> got;
    for (const SDL_Event& e : c.events) window.handle(e, got);
    // The whole list is compared, so an extra event fails a case as surely as a missing one: the
    // second of two minimise events, for example, must add nothing.
    EXPECT_EQ(got, c.expected) << c.what;
  }
  // Full screen is a state of the host and not an event for the game, so these steps share one
  // host and look at it between events.
  host::WindowHost window(host::monitorColours(host::Monitor::Green));
  std::vector<HostEvent> got;
  window.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RALT, KMOD_RALT), got);
  window.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_RALT), got);
  window.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_RALT), got);
  // Alt is let go without any digits typed, which must not produce a key either; the check of
  // `got` at the end covers it.
  window.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_RALT, KMOD_NONE), got);
  EXPECT_TRUE(window.fullScreen()) << "Alt+Enter";
  // No first press of F11 came before this one, so the repeat flag alone has to keep it from
  // toggling.
  window.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE, true), got);
  EXPECT_TRUE(window.fullScreen()) << "a held F11 toggles once";
  window.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE), got);
  EXPECT_FALSE(window.fullScreen()) << "F11";
  // Neither Alt+Enter nor F11 may reach the game, pressed, held or let go.
  EXPECT_TRUE(got.empty());
}

}  // namespace

