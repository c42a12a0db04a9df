// The window host's pure parts: the size a window opens at, the keys, and
// what the window's events mean to the game.
#include <gtest/gtest.h>

#include "host/render/monitor_colours.h"
#include "host/window/key_map.h"
#include "host/window/window_host.h"
#include "host/window/window_size.h"
#include "pc/machine.h"

namespace {

using host::WindowKey;

TEST(WindowViewport, ANewWindowIsTheLargestWholeMultipleOf320x240ThatFits) {
  struct Case {
    int usableWidth, usableHeight;
    host::WindowSize expected;
  };
  const Case cases[] = {
      {1280, 1024, {1280, 960}},  {1920, 1080, {1280, 960}}, {1920, 1040, {1280, 960}},
      {2560, 1440, {1600, 1200}}, {3840, 2160, {2560, 1920}}, {1600, 900, {960, 720}},
      {1024, 768, {960, 720}},    {800, 600, {640, 480}},     {1280, 527, {320, 240}},
      {1280, 528, {640, 480}},    {100, 100, {320, 240}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::openingWindowSize(c.usableWidth, c.usableHeight), c.expected)
        << c.usableWidth << "x" << c.usableHeight;
  }
}

struct KeyCase {
  SDL_Scancode scancode;
  host::KeyModifiers modifiers;
  WindowKey expected;
};

constexpr host::KeyModifiers kNone{};
constexpr host::KeyModifiers kShift{true, false, false, false, false, false};
constexpr host::KeyModifiers kCtrl{false, true, false, false, false, false};
constexpr host::KeyModifiers kAlt{false, false, true, false, false, false};
constexpr host::KeyModifiers kCaps{false, false, false, true, false, false};
constexpr host::KeyModifiers kCapsShift{true, false, false, true, false, false};
constexpr host::KeyModifiers kCapsCtrl{false, true, false, true, false, false};
constexpr host::KeyModifiers kNum{false, false, false, false, true, false};
constexpr host::KeyModifiers kNumShift{true, false, false, false, true, false};
constexpr host::KeyModifiers kCtrlAlt{false, true, true, false, false, false};
constexpr host::KeyModifiers kSystem{false, false, false, false, false, true};

WindowKey word(std::uint16_t w) { return {WindowKey::Kind::Word, w}; }
constexpr WindowKey kNothing{};
constexpr WindowKey kFullScreen{WindowKey::Kind::ToggleFullScreen, 0};
constexpr WindowKey kSwap{WindowKey::Kind::SwapDisks, 0};
constexpr WindowKey kBreak{WindowKey::Kind::CtrlBreak, 0};

TEST(WindowKeys, ScanCodesAndModifiersGiveTheBiosWordsOfThe83KeyKeyboard) {
  const KeyCase cases[] = {
      // Letters: Shift, and Caps Lock turning it round; Ctrl and Alt before either.
      {SDL_SCANCODE_A, kNone, word(0x1E61)},
      {SDL_SCANCODE_A, kShift, word(0x1E41)},
      {SDL_SCANCODE_A, kCaps, word(0x1E41)},
      {SDL_SCANCODE_A, kCapsShift, word(0x1E61)},
      {SDL_SCANCODE_A, kCtrl, word(0x1E01)},
      {SDL_SCANCODE_A, kCapsCtrl, word(0x1E01)},
      {SDL_SCANCODE_A, kAlt, word(0x1E00)},
      {SDL_SCANCODE_A, kCtrlAlt, word(0x1E00)},
      {SDL_SCANCODE_Q, kNone, word(0x1071)},  // by its place, whatever the layout prints on it
      {SDL_SCANCODE_Z, kNone, word(0x2C7A)},
      {SDL_SCANCODE_M, kShift, word(0x324D)},
      // Digits and signs: Caps Lock leaves them alone.
      {SDL_SCANCODE_1, kNone, word(0x0231)},
      {SDL_SCANCODE_1, kCaps, word(0x0231)},
      {SDL_SCANCODE_1, kShift, word(0x0221)},
      {SDL_SCANCODE_1, kCtrl, kNothing},
      {SDL_SCANCODE_2, kCtrl, word(0x0300)},
      {SDL_SCANCODE_1, kAlt, word(0x7800)},
      {SDL_SCANCODE_0, kNone, word(0x0B30)},
      {SDL_SCANCODE_GRAVE, kShift, word(0x297E)},
      {SDL_SCANCODE_BACKSLASH, kNone, word(0x2B5C)},
      {SDL_SCANCODE_NONUSHASH, kNone, word(0x2B5C)},
      {SDL_SCANCODE_SLASH, kShift, word(0x353F)},
      // Whole keys.
      {SDL_SCANCODE_ESCAPE, kNone, word(0x011B)},
      {SDL_SCANCODE_ESCAPE, kAlt, kNothing},
      {SDL_SCANCODE_RETURN, kNone, word(0x1C0D)},
      {SDL_SCANCODE_RETURN, kCtrl, word(0x1C0A)},
      {SDL_SCANCODE_KP_ENTER, kNone, word(0x1C0D)},
      {SDL_SCANCODE_TAB, kShift, word(0x0F00)},
      {SDL_SCANCODE_BACKSPACE, kCtrl, word(0x0E7F)},
      {SDL_SCANCODE_SPACE, kAlt, word(0x3920)},
      {SDL_SCANCODE_F1, kNone, word(0x3B00)},
      {SDL_SCANCODE_F1, kShift, word(0x5400)},
      {SDL_SCANCODE_F1, kCtrl, word(0x5E00)},
      {SDL_SCANCODE_F1, kAlt, word(0x6800)},
      {SDL_SCANCODE_F10, kAlt, word(0x7100)},
      // The keypad: Num Lock turns Shift round, digits against cursor keys.
      {SDL_SCANCODE_KP_1, kNone, word(0x4F00)},
      {SDL_SCANCODE_KP_1, kNum, word(0x4F31)},
      {SDL_SCANCODE_KP_1, kNumShift, word(0x4F00)},
      {SDL_SCANCODE_KP_1, kShift, word(0x4F31)},
      {SDL_SCANCODE_KP_1, kCtrl, word(0x7500)},
      {SDL_SCANCODE_KP_5, kNone, kNothing},
      {SDL_SCANCODE_KP_5, kNum, word(0x4C35)},
      {SDL_SCANCODE_KP_PERIOD, kNum, word(0x532E)},
      {SDL_SCANCODE_KP_MINUS, kNone, word(0x4A2D)},
      {SDL_SCANCODE_KP_PLUS, kShift, word(0x4E2B)},
      {SDL_SCANCODE_KP_MULTIPLY, kNone, word(0x372A)},
      {SDL_SCANCODE_KP_MULTIPLY, kCtrl, word(0x7200)},
      {SDL_SCANCODE_KP_DIVIDE, kShift, word(0x352F)},
      // The newer keyboards' own cursor keys: the cursor words whatever Num Lock and Shift say.
      {SDL_SCANCODE_END, kNone, word(0x4F00)},
      {SDL_SCANCODE_END, kShift, word(0x4F00)},
      {SDL_SCANCODE_END, kNum, word(0x4F00)},
      {SDL_SCANCODE_END, kCtrl, word(0x7500)},
      {SDL_SCANCODE_END, kAlt, kNothing},
      {SDL_SCANCODE_HOME, kCtrl, word(0x7700)},
      {SDL_SCANCODE_UP, kNone, word(0x4800)},
      {SDL_SCANCODE_PAGEDOWN, kCtrl, word(0x7600)},
      {SDL_SCANCODE_DELETE, kShift, word(0x5300)},
      // PrtSc prints the screen: no key in the buffer, but Ctrl-PrtSc has one.
      {SDL_SCANCODE_PRINTSCREEN, kNone, kNothing},
      {SDL_SCANCODE_PRINTSCREEN, kShift, kNothing},
      {SDL_SCANCODE_PRINTSCREEN, kCtrl, word(0x7200)},
      // Alt with the keypad's digits types a character by its code.
      {SDL_SCANCODE_KP_7, kAlt, {WindowKey::Kind::KeypadDigit, 7}},
      {SDL_SCANCODE_KP_0, kAlt, {WindowKey::Kind::KeypadDigit, 0}},
      {SDL_SCANCODE_7, kAlt, word(0x7E00)},
      // The host's keys.
      {SDL_SCANCODE_F11, kNone, kFullScreen},
      {SDL_SCANCODE_RETURN, kAlt, kFullScreen},
      {SDL_SCANCODE_KP_ENTER, kAlt, kFullScreen},
      {SDL_SCANCODE_F12, kNone, kSwap},
      {SDL_SCANCODE_PAUSE, kCtrl, kBreak},
      {SDL_SCANCODE_SCROLLLOCK, kCtrl, kBreak},
      {SDL_SCANCODE_PAUSE, kNone, kNothing},
      {SDL_SCANCODE_SCROLLLOCK, kNone, kNothing},
      // Keys the old keyboard did not have, the modifiers on their own, the desktop's key.
      {SDL_SCANCODE_LSHIFT, kShift, kNothing},
      {SDL_SCANCODE_CAPSLOCK, kCaps, kNothing},
      {SDL_SCANCODE_NUMLOCKCLEAR, kNone, kNothing},
      {SDL_SCANCODE_NONUSBACKSLASH, kNone, kNothing},
      {SDL_SCANCODE_F13, kNone, kNothing},
      {SDL_SCANCODE_APPLICATION, kNone, kNothing},
      {SDL_SCANCODE_A, kSystem, kNothing},
      {SDL_SCANCODE_F12, kSystem, kNothing},
  };
  for (const KeyCase& c : cases) {
    const WindowKey got = host::mapKey(c.scancode, c.modifiers);
    EXPECT_EQ(got, c.expected) << SDL_GetScancodeName(c.scancode) << " with shift " << c.modifiers.shift << " ctrl "
                               << c.modifiers.ctrl << " alt " << c.modifiers.alt << " caps " << c.modifiers.capsLock
                               << " num " << c.modifiers.numLock << ": kind " << static_cast<int>(got.kind)
                               << " word " << std::hex << got.word;
  }
}

TEST(WindowKeys, SdlModifierBitsEitherSideAndAltGr) {
  struct Case {
    int mod;
    host::KeyModifiers expected;
  };
  const Case cases[] = {
      {KMOD_NONE, kNone},
      {KMOD_LSHIFT, kShift},
      {KMOD_RSHIFT, kShift},
      {KMOD_RCTRL, kCtrl},
      {KMOD_LALT, kAlt},
      {KMOD_RALT, kAlt},
      {KMOD_MODE, kAlt},
      {KMOD_CAPS | KMOD_LSHIFT, kCapsShift},
      {KMOD_NUM, kNum},
      {KMOD_LGUI, kSystem},
  };
  for (const Case& c : cases) EXPECT_EQ(host::modifiersOf(static_cast<SDL_Keymod>(c.mod)), c.expected) << c.mod;
}

TEST(WindowKeys, AltWithKeypadDigitsTypesACharacterByItsCodeWhenAltIsLetGo) {
  struct Case {
    std::vector<int> digits;
    std::optional<std::uint16_t> expected;
  };
  const Case cases[] = {
      {{6, 5}, 0x0041},       // 'A', with scan code 0
      {{1, 3, 0}, 0x0082},    // é in the PC's character set
      {{0, 0, 6, 5}, 0x0041},
      {{3, 0, 0}, 0x002C},    // taken modulo 256
      {{2, 5, 6}, std::nullopt},  // 256 is 0: nothing
      {{}, std::nullopt},     // Alt alone
  };
  for (const Case& c : cases) {
    host::AltKeypadEntry entry;
    for (const int d : c.digits) entry.digit(d);
    EXPECT_EQ(entry.altReleased(), c.expected) << c.digits.size() << " digits";
    EXPECT_EQ(entry.altReleased(), std::nullopt) << "each code once";
  }
  host::AltKeypadEntry interrupted;
  interrupted.digit(6);
  interrupted.cancel();  // another key came between
  interrupted.digit(5);
  EXPECT_EQ(interrupted.altReleased(), 0x0005);
}


}  // namespace

namespace {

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

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

using host::HostEvent;
using Kind = HostEvent::Kind;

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
  const EventCase cases[] = {
      {"a key", {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE)}, {{Kind::Key, 0x1E61}}},
      {"a held key repeats at the typematic rate",
       {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, true),
        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, true), keyEvent(SDL_KEYUP, SDL_SCANCODE_A, KMOD_NONE)},
       {{Kind::Key, 0x1E61}, {Kind::Key, 0x1E61}, {Kind::Key, 0x1E61}}},
      {"the host's keys act once however long they are held",
       {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F12, KMOD_NONE), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F12, KMOD_NONE, true),
        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_PAUSE, KMOD_LCTRL),
        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_PAUSE, KMOD_LCTRL, true)},
       {{Kind::SwapDisks, 0}, {Kind::CtrlBreak, 0}}},
      {"the close button is Ctrl-Break", {quit}, {{Kind::CtrlBreak, 0}}},
      {"Alt 6 5 on the keypad types A when Alt is let go",
       {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_6, KMOD_LALT),
        keyEvent(SDL_KEYUP, SDL_SCANCODE_KP_6, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_5, KMOD_LALT),
        keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE)},
       {{Kind::Key, 0x0041}}},
      {"another key between the digits spoils the code",
       {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_6, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_LALT),
        keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE)},
       {{Kind::Key, 0x2D00}}},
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
    host::WindowHost window(host::monitorColours(host::Monitor::Green));  // never opened
    std::vector<HostEvent> got;
    for (const SDL_Event& e : c.events) window.handle(e, got);
    EXPECT_EQ(got, c.expected) << c.what;
  }
  host::WindowHost window(host::monitorColours(host::Monitor::Green));
  std::vector<HostEvent> got;
  window.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_RALT), got);
  EXPECT_TRUE(window.fullScreen()) << "Alt+Enter";
  window.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE, true), got);
  EXPECT_TRUE(window.fullScreen()) << "a held F11 toggles once";
  window.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE), got);
  EXPECT_FALSE(window.fullScreen()) << "F11";
  EXPECT_TRUE(got.empty());
}

}  // namespace

