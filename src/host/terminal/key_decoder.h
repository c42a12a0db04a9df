#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// What a key typed in a terminal means: a key word of the PC's keyboard, or
// one of the host's own keys.
struct TerminalKey {
  enum class Kind { Word, CtrlBreak, Suspend, Redraw, SwapDisks };
  Kind kind = Kind::Word;
  std::uint16_t word = 0;
  bool operator==(const TerminalKey&) const = default;
};

// Turns the bytes that xterm-compatible terminals, tmux, the Linux console and
// rxvt send into the key words of an 83-key keyboard: CSI and SS3 sequences with
// modifier parameters, the several Home and End forms, F1 to F10 with Shift,
// Ctrl and Alt, Shift-Tab, Alt-x as ESC x, Ctrl-2 as NUL. Ctrl-C is Ctrl-Break,
// Ctrl-Z suspends, F11 redraws and F12 swaps the disks in A: and B:. A key the
// old keyboard could not make gives nothing, and so does what the terminal
// answers to the host's questions (its attributes, the cursor's position).
class KeyDecoder {
 public:
  explicit KeyDecoder(bool rxvt = false) : rxvt_(rxvt) {}

  // Decodes what it can; an unfinished escape sequence waits for more bytes.
  void feed(std::string_view bytes, std::vector<TerminalKey>& out);
  // No byte came for the escape timeout: what waits is taken as it stands (a lone ESC is Esc).
  void timeout(std::vector<TerminalKey>& out);
  bool waiting() const { return !pending_.empty(); }

 private:
  // How many bytes the sequence at the front takes, or 0 when it is unfinished.
  std::size_t decodeFront(std::vector<TerminalKey>& out, bool final);

  bool rxvt_;
  std::string pending_;
};

}  // namespace host
