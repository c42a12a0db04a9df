#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/realtime/display_and_input.h"
#include "pc/xt_keyboard.h"

namespace host {

// What a terminal sends for a key: a stroke of the PC's keyboard (a key's
// place with the Shift, Ctrl and Alt that typed it), or one of the host's keys.
// Most terminals send characters, not keys going down and up: the host types
// each stroke on its PC keyboard, which makes the word. A terminal that reports
// keys going down and up gives KeyDown and KeyUp of the stroke's place, which
// go to the keyboard as they are (its Shift, Ctrl and Alt then come as keys too).
struct TerminalInput {
  enum class Kind { Stroke, KeyDown, KeyUp, CtrlBreak, Suspend, Redraw, SwapDisks, ReadScreen, ReadTimer };
  Kind kind = Kind::Stroke;
  pc::KeyStroke stroke;
  // A KeyDown whose terminal also said which of Shift, Ctrl and Alt were held
  // (in `stroke`) and how Caps Lock and Num Lock stood: the keyboard is set
  // right by them where a press or release went elsewhere (another window).
  bool stateReported = false;
  pc::KeyLocks locks{};
};

// Turns the bytes that xterm-compatible terminals, tmux, the Linux console and
// rxvt send into strokes of the PC's keyboard: CSI and SS3 sequences with
// modifier parameters, the several Home and End forms, F1 to F10 with Shift,
// Ctrl and Alt, Shift-Tab, Alt-x as ESC x, Ctrl-2 as NUL. Ctrl-C is Ctrl-Break,
// Ctrl-Z suspends; F11 and F12 are the host's keys of host_keys.h (F11
// redraws, F12 swaps the disks in A: and B:, Ctrl+F11 and Ctrl+F12 ask the
// screen reader for the screen and the countdown); the
// kitty keyboard protocol's "CSI code ; modifiers u" for every key. Once the
// terminal says it reports every key going down, repeating and going up (its
// flags for event types and for all keys as escape codes), those reports
// are KeyDown and KeyUp of the keys' places, Shift, Ctrl and Alt among them. The
// cursor keys, Home, End, PgUp, PgDn, Ins and Del are the newer keyboards'
// separate keys. A character no key of the old keyboard types gives nothing,
// and so does what the terminal answers to the host's questions (its
// attributes, the cursor's position).
class KeyDecoder {
 public:
  explicit KeyDecoder(bool rxvt = false) : rxvt_(rxvt) {}

  // Decodes what it can; an unfinished escape sequence waits for more bytes.
  void feed(std::string_view bytes, std::vector<TerminalInput>& out);
  // No byte came for the escape timeout: what waits is taken as it stands (a lone ESC is Esc).
  void timeout(std::vector<TerminalInput>& out);
  bool waiting() const { return !pending_.empty(); }
  // The flags of the kitty keyboard protocol, once the terminal has answered
  // the question whether it has it (CSI ? u).
  std::optional<int> keyboardFlags() const { return keyboardFlags_; }
  // Whether the terminal's last answer says it reports each key going down and up.
  bool keyEvents() const;

 private:
  // How many bytes the sequence at the front takes, or 0 when it is unfinished.
  std::size_t decodeFront(std::vector<TerminalInput>& out, bool final);

  bool rxvt_;
  std::string pending_;
  std::optional<int> keyboardFlags_;
};

// Types each stroke on the keyboard (its modifiers held around the key), or
// presses and releases a place, and gives the words, and the host's keys, as
// host events.
void typeOn(pc::XtKeyboard& keyboard, const std::vector<TerminalInput>& inputs, std::vector<HostEvent>& events);

}  // namespace host
