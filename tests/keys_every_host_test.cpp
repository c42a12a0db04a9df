// The same key pressed with the same locks gives the same BIOS word in every
// host: one table of presses, run through the window's, the page's, the
// terminal's and the script host's own way of reading keys. The hosts' own
// keys (swap the disks, the screen reader's) are one table too.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/render/monitor_colours.h"
#include "host/script/keys_file.h"
#include "host/web/web_host.h"
#include "pc/xt_keyboard.h"

#ifdef KWIZZO_WITH_WINDOW
#include "host/window/window_host.h"
#endif
#ifdef KWIZZO_WITH_TERMINAL
#include "host/terminal/key_decoder.h"
#endif

namespace {

using host::HostEvent;

// Keys typed in order (by KeyboardEvent.code, the page's name for a place)
// while the modifier keys in `held` are held down, with the real keyboard's
// locks; what a terminal sends for the same, and how a keys file writes it
// (nothing where that host cannot say it).
struct Press {
  const char* what;
  std::vector<std::string> held;
  std::vector<std::string> keys;
  // The page and the window are handed these locks. A terminal's bytes already show their effect,
  // and a keys file presses the lock key itself, as in CapsLock and then a.
  pc::KeyLocks locks;
  // A std::string, since Ctrl 2 sends a single zero byte, which a plain C string would lose.
  std::optional<std::string> terminal;
  // Without the last newline, which the test adds. A key that has no word is still written here,
  // since the test wants to see it refused.
  std::optional<std::string> script;
  // The high byte is the scan code and the low byte the character: 1E61 is key 1E with 61, the
  // letter a. An empty list means that the press gives no word at all, which is not the same as
  // the word 0000.
  std::vector<std::uint16_t> words;  // Ctrl-Break is 0000
};

constexpr pc::KeyLocks kNoLocks{};
constexpr pc::KeyLocks kCaps{true, false, false};
// The third lock is off in all three constants, which is why the tests hand only Caps Lock and Num
// Lock on to a host.
constexpr pc::KeyLocks kNum{false, true, false};
// A row with this in a host's column is skipped by that host's test. The page and the window have
// no column and run every row.
const std::nullopt_t kCannot = std::nullopt;

// Rows that differ in one thing show one rule each. Keypad 1 gives 4F00, the word of End; Num Lock
// or Shift makes it 4F31, the digit 1, and both together turn it back to 4F00. The separate End
// key stays 4F00 under either.
const std::vector<Press>& presses() {
  // Keypad digits typed under Alt build a decimal number that comes out as one word when Alt goes
  // up: 6 and 5 give 65, hex 0041, and 1, 3, 0 give hex 0082. Taps of Shift or Ctrl between the
  // digits leave the number alone, but another key starts it over: 6, X, 5 gives 2D00 for Alt X
  // and then 0005.
  static const std::vector<Press> kPresses = {
      {"a", {}, {"KeyA"}, kNoLocks, "a", "a", {0x1E61}},
      {"Shift a", {"ShiftLeft"}, {"KeyA"}, kNoLocks, "A", "A", {0x1E41}},
      {"right Shift a", {"ShiftRight"}, {"KeyA"}, kNoLocks, "A", "Shift-a", {0x1E41}},
      {"Caps Lock a", {}, {"KeyA"}, kCaps, "A", "CapsLock\na", {0x1E41}},
      {"Caps Lock Shift a", {"ShiftLeft"}, {"KeyA"}, kCaps, "a", "CapsLock\nA", {0x1E61}},
      {"Caps Lock 1", {}, {"Digit1"}, kCaps, "1", "CapsLock\n1", {0x0231}},
      {"Caps Lock Ctrl a", {"ControlLeft"}, {"KeyA"}, kCaps, "\x01", "CapsLock\nCtrl-a", {0x1E01}},
      {"q by its place", {}, {"KeyQ"}, kNoLocks, "q", "q", {0x1071}},
      {"Ctrl a", {"ControlRight"}, {"KeyA"}, kNoLocks, "\x01", "Ctrl-a", {0x1E01}},
      {"Alt a", {"AltLeft"}, {"KeyA"}, kNoLocks, "\x1b" "a", "Alt-a", {0x1E00}},
      {"Ctrl Alt a: Alt first", {"ControlLeft", "AltLeft"}, {"KeyA"}, kNoLocks, "\x1b\x01", kCannot, {0x1E00}},
      {"Ctrl 2", {"ControlLeft"}, {"Digit2"}, kNoLocks, std::string(1, '\0'), "Ctrl-2", {0x0300}},
      {"Ctrl 1 has no word", {"ControlLeft"}, {"Digit1"}, kNoLocks, kCannot, "Ctrl-1", {}},
      {"Shift 1", {"ShiftLeft"}, {"Digit1"}, kNoLocks, "!", "!", {0x0221}},
      {"Alt 1", {"AltLeft"}, {"Digit1"}, kNoLocks, "\x1b" "1", "Alt-1", {0x7800}},
      {"backslash", {}, {"Backslash"}, kNoLocks, "\\", "\\", {0x2B5C}},
      {"Shift backquote", {"ShiftLeft"}, {"Backquote"}, kNoLocks, "~", "~", {0x297E}},
      {"Space", {}, {"Space"}, kNoLocks, " ", "Space", {0x3920}},
      {"Alt Space", {"AltLeft"}, {"Space"}, kNoLocks, "\x1b ", "Alt-Space", {0x3920}},
      {"Enter", {}, {"Enter"}, kNoLocks, "\r", "Enter", {0x1C0D}},
      {"keypad Enter", {}, {"NumpadEnter"}, kNoLocks, "\x1bOM", kCannot, {0x1C0D}},
      {"Ctrl Enter", {"ControlLeft"}, {"Enter"}, kNoLocks, "\n", "Ctrl-Enter", {0x1C0A}},
      {"Esc", {}, {"Escape"}, kNoLocks, "\x1b", "Esc", {0x011B}},
      {"Alt Esc has no word", {"AltLeft"}, {"Escape"}, kNoLocks, kCannot, "Alt-Esc", {}},
      {"Shift Tab", {"ShiftLeft"}, {"Tab"}, kNoLocks, "\x1b[Z", "Shift-Tab", {0x0F00}},
      {"Ctrl Backspace", {"ControlLeft"}, {"Backspace"}, kNoLocks, kCannot, "Ctrl-Backspace", {0x0E7F}},
      {"F1", {}, {"F1"}, kNoLocks, "\x1bOP", "F1", {0x3B00}},
      {"Shift F1", {"ShiftLeft"}, {"F1"}, kNoLocks, "\x1b[1;2P", "Shift-F1", {0x5400}},
      {"Ctrl F1", {"ControlLeft"}, {"F1"}, kNoLocks, "\x1b[1;5P", "Ctrl-F1", {0x5E00}},
      {"Alt F10", {"AltLeft"}, {"F10"}, kNoLocks, "\x1b[21;3~", "Alt-F10", {0x7100}},
      {"End", {}, {"End"}, kNoLocks, "\x1b[F", "End", {0x4F00}},
      {"Ctrl End", {"ControlLeft"}, {"End"}, kNoLocks, "\x1b[1;5F", "Ctrl-End", {0x7500}},
      {"Shift End: the separate key has no digit", {"ShiftLeft"}, {"End"}, kNoLocks, "\x1b[1;2F", "Shift-End",
       {0x4F00}},
      {"Num Lock End", {}, {"End"}, kNum, "\x1b[F", "NumLock\nEnd", {0x4F00}},
      {"Alt End has no word", {"AltLeft"}, {"End"}, kNoLocks, "\x1b[1;3F", "Alt-End", {}},
      {"Num Lock Up", {}, {"ArrowUp"}, kNum, "\x1b[A", "NumLock\nUp", {0x4800}},
      {"Ctrl Up has no word", {"ControlLeft"}, {"ArrowUp"}, kNoLocks, "\x1b[1;5A", "Ctrl-Up", {}},
      {"Ctrl Home", {"ControlLeft"}, {"Home"}, kNoLocks, "\x1b[1;5H", "Ctrl-Home", {0x7700}},
      {"Ins", {}, {"Insert"}, kNoLocks, "\x1b[2~", "Ins", {0x5200}},
      {"Shift Del", {"ShiftLeft"}, {"Delete"}, kNoLocks, "\x1b[3;2~", "Shift-Del", {0x5300}},
      {"keypad 1", {}, {"Numpad1"}, kNoLocks, kCannot, "Keypad1", {0x4F00}},
      {"Num Lock keypad 1", {}, {"Numpad1"}, kNum, kCannot, "NumLock\nKeypad1", {0x4F31}},
      {"Num Lock Shift keypad 1", {"ShiftLeft"}, {"Numpad1"}, kNum, kCannot, "NumLock\nShift-Keypad1", {0x4F00}},
      {"Shift keypad 1", {"ShiftLeft"}, {"Numpad1"}, kNoLocks, kCannot, "Shift-Keypad1", {0x4F31}},
      {"Ctrl keypad 1", {"ControlLeft"}, {"Numpad1"}, kNoLocks, kCannot, "Ctrl-Keypad1", {0x7500}},
      {"keypad 5", {}, {"Numpad5"}, kNoLocks, "\x1b[E", "Keypad5", {}},
      {"Num Lock keypad 5", {}, {"Numpad5"}, kNum, kCannot, "NumLock\nKeypad5", {0x4C35}},
      {"Num Lock keypad point", {}, {"NumpadDecimal"}, kNum, kCannot, "NumLock\nKeypad.", {0x532E}},
      {"keypad +", {}, {"NumpadAdd"}, kNoLocks, "\x1bOk", kCannot, {0x4E2B}},
      {"keypad -", {}, {"NumpadSubtract"}, kNoLocks, "\x1bOm", kCannot, {0x4A2D}},
      {"keypad *", {}, {"NumpadMultiply"}, kNoLocks, kCannot, "PrtSc", {0x372A}},
      {"Ctrl keypad *", {"ControlLeft"}, {"NumpadMultiply"}, kNoLocks, kCannot, "Ctrl-PrtSc", {0x7200}},
      {"Print Screen prints", {}, {"PrintScreen"}, kNoLocks, kCannot, kCannot, {}},
      {"Ctrl Print Screen", {"ControlLeft"}, {"PrintScreen"}, kNoLocks, kCannot, kCannot, {0x7200}},
      {"keypad / with Shift", {"ShiftLeft"}, {"NumpadDivide"}, kNoLocks, kCannot, kCannot, {0x352F}},
      {"Ctrl-Break by Pause", {"ControlLeft"}, {"Pause"}, kNoLocks, "\x03", "Break", {0x0000}},
      {"Ctrl-Break by Scroll Lock", {"ControlRight"}, {"ScrollLock"}, kNoLocks, "\x03", "Break", {0x0000}},
      {"Pause alone", {}, {"Pause"}, kNoLocks, kCannot, kCannot, {}},
      {"the key between Shift and Z", {}, {"IntlBackslash"}, kNoLocks, kCannot, kCannot, {}},
      {"the system key", {}, {"MetaLeft"}, kNoLocks, kCannot, kCannot, {}},
      {"Alt 6 5 on the keypad is A", {"AltLeft"}, {"Numpad6", "Numpad5"}, kNoLocks, kCannot, kCannot, {0x0041}},
      {"Alt 1 3 0 with Num Lock", {"AltRight"}, {"Numpad1", "Numpad3", "Numpad0"}, kNum, kCannot, kCannot,
       {0x0082}},
      {"Shift and Ctrl taps between Alt's digits", {"AltLeft"},
       {"Numpad6", "ShiftLeft", "ControlLeft", "ShiftRight", "Numpad5"}, kNoLocks, kCannot, kCannot, {0x0041}},
      {"another key between Alt's digits", {"AltLeft"}, {"Numpad6", "KeyX", "Numpad5"}, kNoLocks, kCannot, kCannot,
       {0x2D00, 0x0005}},
  };
  return kPresses;
}

// The hosts' own keys, pressed as the table above presses keys: the events
// each host hands the core (the key that changes the whole view, F11, aside:
// `wholeView` says whether it is that key).
struct HostPress {
  const char* what;
  std::vector<std::string> held;
  std::string key;
  // The number after the semicolon is one plus the held modifiers, with Shift 1, Alt 2 and Ctrl 4:
  // Ctrl gives 5, and Ctrl with Alt gives 7.
  std::string terminal;
  // Compared in full and in order, so an empty list demands that the press makes no event other
  // than a key.
  std::vector<HostEvent::Kind> events;
  // The window's test compares this with fullScreen(), and the terminal's test adds a Redraw to
  // the expected events when it is set.
  bool wholeView = false;
};

// F11 and F12 act alone or with Ctrl. The last four rows add Shift, Alt or a second modifier
// beside Ctrl, and then nothing may happen, so a host that looked for Ctrl alone would fail.
const std::vector<HostPress>& hostPresses() {
  using K = HostEvent::Kind;
  static const std::vector<HostPress> kPresses = {
      {"F12 swaps the disks", {}, "F12", "\x1b[24~", {K::SwapDisks}},
      {"Ctrl F11 reads the screen again", {"ControlLeft"}, "F11", "\x1b[23;5~", {K::ReadScreen}},
      {"right Ctrl F11 too", {"ControlRight"}, "F11", "\x1b[23;5~", {K::ReadScreen}},
      {"Ctrl F12 reads the countdown", {"ControlLeft"}, "F12", "\x1b[24;5~", {K::ReadTimer}},
      {"F11 changes the whole view", {}, "F11", "\x1b[23~", {}, true},
      {"Shift F12 is nothing", {"ShiftLeft"}, "F12", "\x1b[24;2~", {}},
      {"Alt F11 is nothing", {"AltLeft"}, "F11", "\x1b[23;3~", {}},
      {"Ctrl Alt F12 is nothing", {"ControlLeft", "AltLeft"}, "F12", "\x1b[24;7~", {}},
      {"Ctrl Shift F11 is nothing", {"ControlLeft", "ShiftLeft"}, "F11", "\x1b[23;6~", {}},
  };
  return kPresses;
}

// Lets a host key go through actionsOf and pressInWindow. The locks come out off, and the
// terminal, script and words fields are empty, so they say nothing about what to expect.
Press asPress(const HostPress& press) { return {press.what, press.held, {press.key}, {}, {}, {}, {}}; }

// Keeps every kind but Key, CtrlBreak included, so an event too many of another kind also fails
// the comparison.
std::vector<HostEvent::Kind> hostEventsOf(const std::vector<HostEvent>& events) {
  std::vector<HostEvent::Kind> kinds;
  for (const HostEvent& event : events) {
    if (event.kind != HostEvent::Kind::Key) kinds.push_back(event.kind);
  }
  return kinds;
}

// Each down, then each up in the reverse order: held keys, then the keys, each let go at once.
struct KeyAction {
  std::string code;
  bool down;
};
// Ctrl with F11 becomes Ctrl down, F11 down, F11 up, Ctrl up.
std::vector<KeyAction> actionsOf(const Press& press) {
  std::vector<KeyAction> actions;
  for (const std::string& code : press.held) actions.push_back({code, true});
  for (const std::string& code : press.keys) {
    actions.push_back({code, true});
    // Each key goes up before the next goes down, so the digits of an Alt number come as separate
    // taps while Alt stays held.
    actions.push_back({code, false});
  }
  // Letting go of the held keys is part of the press: without it Alt would never go up, and the
  // number typed under it would give no word.
  for (auto it = press.held.rbegin(); it != press.held.rend(); ++it) actions.push_back({*it, false});
  return actions;
}

// Brings a host's events to the form of the table. Ctrl-Break is a kind of its own and not a Key,
// so it is written as 0000 at its place in the order. Other kinds are left out; hostEventsOf is
// there for those.
std::vector<std::uint16_t> wordsOf(const std::vector<HostEvent>& events) {
  std::vector<std::uint16_t> words;
  for (const HostEvent& event : events) {
    if (event.kind == HostEvent::Kind::Key) words.push_back(event.word);
    if (event.kind == HostEvent::Kind::CtrlBreak) words.push_back(0x0000);
  }
  return words;
}

// Drawing and sleeping do nothing here, so a WebHost can run without a browser and a sleep costs
// no time.
class NoPage : public host::WebPage {
 public:
  void showFrame(const host::WebFrame&) override {}
  void sleep(int) override {}
};

TEST(KeysInEveryHost, ThePageGivesTheWordsOfTheTable) {
  for (const Press& press : presses()) {
    // A new page and host for each row, so that no lock, held key or half-typed Alt number carries
    // over to the next.
    NoPage page;
    host::WebHost web(page, host::monitorColours(host::Monitor::Green));
    // The locks travel as bits, Caps Lock 1 and Num Lock 2, and locksOfBits makes a KeyLocks of
    // them again.
    const int lockBits = (press.locks.caps ? 1 : 0) | (press.locks.num ? 2 : 0);
    for (const KeyAction& action : actionsOf(press)) {
      // The call must return true even for keys that give no word, such as Pause alone.
      EXPECT_TRUE(web.key(action.code, action.down, host::locksOfBits(lockBits))) << press.what << ": " << action.code;
    }
    // Asked only after the last key has gone up, so that the word of an Alt number is among the
    // events.
    EXPECT_EQ(wordsOf(web.waitForInput(host::WallClock::now())), press.words) << press.what;
    EXPECT_EQ(web.keyboard().locks(), press.locks) << press.what << ": the lights follow the real keyboard";
  }
}

// The page's F11 is the page's own (a browser grants full screen only to the
// page's handler): the game gives nothing for it.
TEST(KeysInEveryHost, ThePageGivesTheHostKeysOfTheTable) {
  for (const HostPress& press : hostPresses()) {
    NoPage page;
    host::WebHost web(page, host::monitorColours(host::Monitor::Green));
    // All locks are off for these rows, and what key() returns is not compared, only the events it
    // leads to.
    for (const KeyAction& action : actionsOf(asPress(press))) web.key(action.code, action.down, {});
    EXPECT_EQ(hostEventsOf(web.waitForInput(host::WallClock::now())), press.events) << press.what;
  }
}

// Reads each row's text as a whole keys file. A lock line such as CapsLock must add no word of its
// own, since the expected list holds only the word of the key after it.
TEST(KeysInEveryHost, TheScriptHostGivesTheWordsOfTheTable) {
  for (const Press& press : presses()) {
    if (!press.script) continue;
    const host::KeysFile file = host::parseKeysFile(*press.script + "\n");
    std::vector<std::uint16_t> words;
    // A keys file gives KeyEvents and not HostEvents, so wordsOf does not fit here; Break has to
    // carry 0000 as its own word.
    for (const host::KeyEvent& event : file.events) words.push_back(event.word);
    EXPECT_EQ(words, press.words) << press.what << ": " << file.error;
    // A key without a word must be refused aloud and not just dropped: Ctrl-1 gives no event and
    // an error that says so.
    if (press.words.empty()) {
      EXPECT_NE(file.error.find("no key word"), std::string::npos) << press.what;
    }
  }
}

#ifdef KWIZZO_WITH_TERMINAL
// Takes the steps from bytes to words one by one: the decoder makes inputs of the bytes, and
// typeOn types those on a keyboard, which gives the events.
TEST(KeysInEveryHost, TheTerminalGivesTheWordsOfTheTable) {
  for (const Press& press : presses()) {
    if (!press.terminal) continue;
    host::KeyDecoder decoder;
    std::vector<host::TerminalInput> inputs;
    decoder.feed(*press.terminal, inputs);
    // A lone ESC byte may be the Esc key or the start of a longer sequence such as that of F1. The
    // timeout tells the decoder that no more bytes are coming, which settles it.
    decoder.timeout(inputs);
    // The row's locks are not set on this keyboard, because the bytes already show them: with Caps
    // Lock on, the A key sends a capital A.
    pc::XtKeyboard keyboard;
    std::vector<HostEvent> events;
    host::typeOn(keyboard, inputs, events);
    EXPECT_EQ(wordsOf(events), press.words) << press.what;
  }
}

// The same press as a terminal sends it that reports every key going down
// and up (the kitty keyboard protocol's flags 2 and 8, once it has said it
// took them): the modifiers' own keys, then F11 or F12 down and up.
std::string asKeyEvents(const HostPress& press) {
  // For each modifier, its key number in the protocol and its bit among the modifiers. Left and
  // right Ctrl have different numbers but share a bit. Only the modifiers that hostPresses holds
  // are listed, and at() throws for any other, so a row with the right Shift needs an entry here
  // first.
  static const std::map<std::string, std::pair<int, int>> kModifiers = {
      {"ShiftLeft", {57441, 1}}, {"AltLeft", {57443, 2}}, {"ControlLeft", {57442, 4}}, {"ControlRight", {57448, 4}}};
  // 15 is 1 + 2 + 4 + 8, so flags 2 and 8 are among those the terminal says are on. This answer
  // stands before the reports that depend on it.
  std::string bytes = "\x1b[?15u";
  int bits = 0;
  for (const std::string& held : press.held) {
    // The bit is set before the report is written, so a modifier going down counts itself: left
    // Ctrl sends 57442;5u, where 5 is 1 + 4.
    bits |= kModifiers.at(held).second;
    bytes += "\x1b[" + std::to_string(kModifiers.at(held).first) + ";" + std::to_string(bits + 1) + "u";
  }
  // Any key but F11 is taken for F12, so a host key in another place needs its number added here.
  const std::string number = press.key == "F11" ? "23" : "24";
  // For Ctrl F11 this is 23;5~ for down and 23;5:3~ for up, the 3 after the colon meaning a
  // release.
  bytes += "\x1b[" + number + ";" + std::to_string(bits + 1) + "~\x1b[" + number + ";" + std::to_string(bits + 1) + ":3~";
  for (auto it = press.held.rbegin(); it != press.held.rend(); ++it) {
    // On the way up the bit is cleared first, so a modifier no longer counts itself. Ctrl Alt F12
    // ends with Alt up as 57443;5:3u, Ctrl still being held, and then Ctrl up as 57442;1:3u.
    bits &= ~kModifiers.at(*it).second;
    bytes += "\x1b[" + std::to_string(kModifiers.at(*it).first) + ";" + std::to_string(bits + 1) + ":3u";
  }
  return bytes;
}

// The terminal has no full screen of its own: its F11 draws the screen again.
TEST(KeysInEveryHost, TheTerminalGivesTheHostKeysOfTheTable) {
  for (const HostPress& press : hostPresses()) {
    // Both forms of the press must lead to the same events: the one sequence that carries its
    // modifiers along, and the separate reports of every key.
    for (const std::string& bytes : {press.terminal, asKeyEvents(press)}) {
      host::KeyDecoder decoder;
      std::vector<host::TerminalInput> inputs;
      decoder.feed(bytes, inputs);
      decoder.timeout(inputs);
      pc::XtKeyboard keyboard;
      std::vector<HostEvent> events;
      host::typeOn(keyboard, inputs, events);
      std::vector<HostEvent::Kind> expected = press.events;
      // The list in F11's row is empty, so the terminal is expected to give a Redraw and nothing
      // else.
      if (press.wholeView) expected.push_back(HostEvent::Kind::Redraw);
      EXPECT_EQ(hostEventsOf(events), expected) << press.what << (bytes == press.terminal ? "" : ", keys reported going down and up");
      // This also holds for the modifiers' own keys, which the second form reports one by one.
      EXPECT_TRUE(wordsOf(events).empty()) << press.what << ": no key of the game's";
    }
  }
}
#endif

#ifdef KWIZZO_WITH_WINDOW
// The SDL scan codes of the table's keys, as SDL names them.
SDL_Scancode scancodeOf(const std::string& code) {
  // Has to hold every code used by presses and hostPresses, held keys included, so a new key in
  // either table needs an entry here as well.
  static const std::map<std::string, SDL_Scancode> kScancodes = {
      {"KeyA", SDL_SCANCODE_A}, {"KeyQ", SDL_SCANCODE_Q}, {"KeyX", SDL_SCANCODE_X},
      {"Digit1", SDL_SCANCODE_1}, {"Digit2", SDL_SCANCODE_2}, {"Backslash", SDL_SCANCODE_BACKSLASH},
      {"Backquote", SDL_SCANCODE_GRAVE}, {"Space", SDL_SCANCODE_SPACE}, {"Enter", SDL_SCANCODE_RETURN},
      {"NumpadEnter", SDL_SCANCODE_KP_ENTER}, {"Escape", SDL_SCANCODE_ESCAPE}, {"Tab", SDL_SCANCODE_TAB},
      {"Backspace", SDL_SCANCODE_BACKSPACE}, {"F1", SDL_SCANCODE_F1}, {"F10", SDL_SCANCODE_F10},
      {"End", SDL_SCANCODE_END}, {"Home", SDL_SCANCODE_HOME}, {"ArrowUp", SDL_SCANCODE_UP},
      {"Insert", SDL_SCANCODE_INSERT}, {"Delete", SDL_SCANCODE_DELETE}, {"Numpad0", SDL_SCANCODE_KP_0},
      {"Numpad1", SDL_SCANCODE_KP_1}, {"Numpad3", SDL_SCANCODE_KP_3}, {"Numpad5", SDL_SCANCODE_KP_5},
      {"Numpad6", SDL_SCANCODE_KP_6}, {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD}, {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
      {"NumpadSubtract", SDL_SCANCODE_KP_MINUS}, {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
      {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE}, {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
      {"Pause", SDL_SCANCODE_PAUSE}, {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
      {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH}, {"MetaLeft", SDL_SCANCODE_LGUI},
      {"F11", SDL_SCANCODE_F11}, {"F12", SDL_SCANCODE_F12},
      {"ShiftLeft", SDL_SCANCODE_LSHIFT}, {"ShiftRight", SDL_SCANCODE_RSHIFT}, {"ControlLeft", SDL_SCANCODE_LCTRL},
      {"ControlRight", SDL_SCANCODE_RCTRL}, {"AltLeft", SDL_SCANCODE_LALT}, {"AltRight", SDL_SCANCODE_RALT},
  };
  const auto found = kScancodes.find(code);
  // EXPECT_NE records the failure with the code's name but does not leave the function, so the
  // next line must still avoid reading through end().
  EXPECT_NE(found, kScancodes.end()) << code;
  return found == kScancodes.end() ? SDL_SCANCODE_UNKNOWN : found->second;
}

// Hands SDL events built here straight to handle(), in the order of actionsOf, so no real keyboard
// or event queue takes part. The events are added to those already in the caller's list.
void pressInWindow(host::WindowHost& window, const Press& press, std::vector<HostEvent>& events) {
  // Only the locks go into mod. Shift, Ctrl and Alt are left out even while held, so the window
  // has to know them from their own keys going down and up.
  const Uint16 mod = (press.locks.caps ? KMOD_CAPS : 0) | (press.locks.num ? KMOD_NUM : 0);
  for (const KeyAction& action : actionsOf(press)) {
    // Starts zeroed, so the repeat field is 0 and each key down counts as a fresh press; the key
    // symbol stays unset too, which leaves the scan code alone to say which key it is.
    SDL_Event e{};
    e.type = action.down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = action.down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancodeOf(action.code);
    e.key.keysym.mod = mod;
    window.handle(e, events);
  }
}

TEST(KeysInEveryHost, TheWindowGivesTheWordsOfTheTable) {
  for (const Press& press : presses()) {
    host::WindowHost window(host::monitorColours(host::Monitor::Green));  // never opened
    std::vector<HostEvent> events;
    pressInWindow(window, press, events);
    EXPECT_EQ(wordsOf(events), press.words) << press.what;
    // The locks must end as mod gave them. Ctrl with Scroll Lock is a row too: it must give
    // Ctrl-Break and leave every lock off.
    EXPECT_EQ(window.keyboard().locks(), press.locks) << press.what;
  }
}

TEST(KeysInEveryHost, TheWindowGivesTheHostKeysOfTheTable) {
  for (const HostPress& press : hostPresses()) {
    // A new window for each row, so that the full screen F11 turns on does not last into the next.
    host::WindowHost window(host::monitorColours(host::Monitor::Green));
    std::vector<HostEvent> events;
    pressInWindow(window, asPress(press), events);
    EXPECT_EQ(hostEventsOf(events), press.events) << press.what;
    // Compared for every row, so F11 with Ctrl, Alt or Ctrl and Shift must leave the window out of
    // full screen.
    EXPECT_EQ(window.fullScreen(), press.wholeView) << press.what;
  }
}
#endif

}  // namespace
