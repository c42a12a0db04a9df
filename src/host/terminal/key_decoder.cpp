#include "host/terminal/key_decoder.h"

#include <optional>

#include "pc/xt_keyboard.h"

namespace host {

namespace {

using pc::KeyModifier;

constexpr std::uint8_t kEsc = 0x1B;

void emitWord(std::vector<TerminalKey>& out, std::optional<std::uint16_t> word) {
  if (word) out.push_back({TerminalKey::Kind::Word, *word});
}

void emitScan(std::vector<TerminalKey>& out, std::uint8_t scan, KeyModifier modifier) {
  emitWord(out, pc::xtKeyWord(scan, modifier));
}

// The xterm modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4.
KeyModifier modifierOf(int parameter) {
  const int bits = parameter > 0 ? parameter - 1 : 0;
  return pc::biosModifier((bits & 2) != 0, (bits & 4) != 0, (bits & 1) != 0);
}

// One byte on its own, or after ESC (Alt).
void decodeByte(std::uint8_t b, bool alt, std::vector<TerminalKey>& out) {
  const KeyModifier altOr = alt ? KeyModifier::Alt : KeyModifier::None;
  switch (b) {
    case 0x03: out.push_back({TerminalKey::Kind::CtrlBreak, 0}); return;
    case 0x1A: out.push_back({TerminalKey::Kind::Suspend, 0}); return;
    case 0x00: if (!alt) emitWord(out, 0x0300); return;  // Ctrl-2 types NUL
    case 0x09: emitScan(out, pc::scan::kTab, altOr); return;
    case 0x0D: emitScan(out, pc::scan::kEnter, altOr); return;
    case 0x0A: if (!alt) emitWord(out, 0x1C0A); return;  // Ctrl-Enter's line feed
    case 0x08:
    case 0x7F: emitScan(out, pc::scan::kBackspace, altOr); return;
    case kEsc: emitScan(out, pc::scan::kEsc, altOr); return;
    case 0x1C: emitScan(out, 0x2B, KeyModifier::Ctrl); return;  // Ctrl-backslash
    case 0x1D: emitScan(out, 0x1B, KeyModifier::Ctrl); return;  // Ctrl-]
    case 0x1E: emitScan(out, 0x07, KeyModifier::Ctrl); return;  // Ctrl-^ (Ctrl-6)
    case 0x1F: emitScan(out, 0x0C, KeyModifier::Ctrl); return;  // Ctrl-_ (Ctrl-minus)
    case ' ': emitScan(out, pc::scan::kSpace, altOr); return;
    default: break;
  }
  if (b < 0x20) {  // Ctrl with a letter
    if (const auto stroke = pc::strokeForCharacter(static_cast<char>('a' + b - 1))) {
      emitScan(out, stroke->scanCode, alt ? KeyModifier::Alt : KeyModifier::Ctrl);
    }
    return;
  }
  if (b < 0x7F) {
    if (const auto stroke = pc::strokeForCharacter(static_cast<char>(b))) {
      emitScan(out, stroke->scanCode, alt ? KeyModifier::Alt : (stroke->shift ? KeyModifier::Shift : KeyModifier::None));
    }
  }
}

// The key of a "~" sequence's number (and rxvt's "^", "$", "@").
struct Numbered {
  std::uint8_t scan = 0;
  bool shifted = false;  // rxvt's Shift-F1..F10 reuse the F11 and later numbers
  bool f11 = false;
  bool f12 = false;
};

std::optional<Numbered> numberedKey(int number, bool rxvt) {
  switch (number) {
    case 1: case 7: return Numbered{pc::scan::kHome};
    case 2: return Numbered{pc::scan::kInsert};
    case 3: return Numbered{pc::scan::kDelete};
    case 4: case 8: return Numbered{pc::scan::kEnd};
    case 5: return Numbered{pc::scan::kPageUp};
    case 6: return Numbered{pc::scan::kPageDown};
    case 11: case 12: case 13: case 14: case 15:
      return Numbered{static_cast<std::uint8_t>(pc::scan::kF1 + number - 11)};
    case 17: case 18: case 19: case 20: case 21:
      return Numbered{static_cast<std::uint8_t>(pc::scan::kF1 + 5 + number - 17)};
    default: break;
  }
  if (rxvt) {
    const int shifted[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 10; ++i) {
      if (number == shifted[i]) return Numbered{static_cast<std::uint8_t>(pc::scan::kF1 + i), true};
    }
    return std::nullopt;
  }
  if (number == 23) return Numbered{0, false, true, false};
  if (number == 24) return Numbered{0, false, false, true};
  return std::nullopt;
}

std::optional<std::uint8_t> letterKey(char final) {
  switch (final) {
    case 'A': return pc::scan::kUp;
    case 'B': return pc::scan::kDown;
    case 'C': return pc::scan::kRight;
    case 'D': return pc::scan::kLeft;
    case 'H': return pc::scan::kHome;
    case 'F': return pc::scan::kEnd;
    case 'E': return pc::scan::kKeypad5;
    case 'P': return pc::scan::kF1;
    case 'Q': return static_cast<std::uint8_t>(pc::scan::kF1 + 1);
    case 'R': return static_cast<std::uint8_t>(pc::scan::kF1 + 2);
    case 'S': return static_cast<std::uint8_t>(pc::scan::kF1 + 3);
    default: return std::nullopt;
  }
}

std::vector<int> parameters(std::string_view text) {
  std::vector<int> out;
  int value = -1;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      if (value > 9999) value = 9999;
    } else if (c == ';') {
      out.push_back(value < 0 ? 1 : value);
      value = -1;
    }
  }
  out.push_back(value < 0 ? 1 : value);
  return out;
}

void decodeSequence(char introducer, std::string_view params, char final, bool alt, bool rxvt,
                    std::vector<TerminalKey>& out) {
  const std::vector<int> p = parameters(params);
  const bool numbered = final == '~' || final == '^' || final == '$' || final == '@';
  // "ESC [ 1 ; 5 A" carries the modifier second; "ESC O 5 P" carries it alone.
  int modifierParameter = 1;
  if (p.size() > 1) {
    modifierParameter = p[1];
  } else if (!numbered) {
    modifierParameter = p[0];
  }
  // No key has a modifier beyond Meta-Ctrl-Alt-Shift: the cursor position a terminal reports.
  if (modifierParameter > 16) return;
  KeyModifier modifier = alt ? KeyModifier::Alt : modifierOf(modifierParameter);
  if (introducer == '[' && final == 'Z') {
    emitScan(out, pc::scan::kTab, KeyModifier::Shift);
    return;
  }
  if (numbered) {
    const auto key = numberedKey(p[0], rxvt);
    if (!key) return;
    if (final == '^') modifier = KeyModifier::Ctrl;
    if (final == '$') modifier = KeyModifier::Shift;
    if (final == '@') modifier = KeyModifier::Ctrl;
    if (key->f11 || key->f12) {
      if (modifier == KeyModifier::None) {
        out.push_back({key->f11 ? TerminalKey::Kind::Redraw : TerminalKey::Kind::SwapDisks, 0});
      }
      return;
    }
    if (key->shifted && modifier == KeyModifier::None) modifier = KeyModifier::Shift;
    emitScan(out, key->scan, modifier);
    return;
  }
  if (introducer == 'O') {  // the keypad in application mode
    switch (final) {
      case 'M': emitScan(out, pc::scan::kEnter, modifier); return;
      case 'k': emitScan(out, pc::scan::kKeypadPlus, KeyModifier::None); return;
      case 'm': emitScan(out, pc::scan::kKeypadMinus, KeyModifier::None); return;
      default: break;
    }
  }
  if (const auto scan = letterKey(final)) emitScan(out, *scan, modifier);
}

}  // namespace

std::size_t KeyDecoder::decodeFront(std::vector<TerminalKey>& out, bool final) {
  const std::string& b = pending_;
  const auto byte = static_cast<std::uint8_t>(b[0]);
  if (byte >= 0x80) {  // a character beyond ASCII: no key of the old keyboard types it
    std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > b.size() && !final) return 0;
    return std::min(length, b.size());
  }
  if (byte != kEsc) {
    decodeByte(byte, false, out);
    return 1;
  }
  if (b.size() == 1) {
    if (!final) return 0;
    decodeByte(kEsc, false, out);
    return 1;
  }
  std::size_t start = 1;
  bool alt = false;
  if (static_cast<std::uint8_t>(b[1]) == kEsc && b.size() > 2 && (b[2] == '[' || b[2] == 'O')) {
    alt = true;  // ESC before a sequence: the key with Alt
    start = 2;
  }
  const char introducer = b[start];
  if (introducer != '[' && introducer != 'O') {
    const auto next = static_cast<std::uint8_t>(b[1]);
    if (next == kEsc) {
      decodeByte(kEsc, false, out);
      return 1;
    }
    decodeByte(next, true, out);
    return 2;
  }
  // ESC [ or ESC O: parameters, then the final byte.
  std::size_t i = start + 1;
  if (introducer == '[' && i < b.size() && b[i] == '[') {  // the Linux console's F1 to F5
    if (i + 1 >= b.size()) return final ? b.size() : 0;
    const char letter = b[i + 1];
    if (letter >= 'A' && letter <= 'E') {
      emitScan(out, static_cast<std::uint8_t>(pc::scan::kF1 + (letter - 'A')), alt ? KeyModifier::Alt : KeyModifier::None);
    }
    return i + 2;
  }
  // Digits and semicolons, and the markers ('<' to '?') that only a terminal's answers carry.
  bool answer = false;
  while (i < b.size() && b[i] >= '0' && b[i] <= '?' && b[i] != ':') {
    answer = answer || b[i] >= '<';
    ++i;
  }
  if (i >= b.size()) {
    if (!final) return 0;
    // ESC [ or ESC O and nothing more: Alt with [ or O.
    if (i == start + 1 && !alt) {
      decodeByte(static_cast<std::uint8_t>(introducer), true, out);
      return 2;
    }
    return b.size();
  }
  if (!answer) decodeSequence(introducer, std::string_view(b).substr(start + 1, i - start - 1), b[i], alt, rxvt_, out);
  return i + 1;
}

void KeyDecoder::feed(std::string_view bytes, std::vector<TerminalKey>& out) {
  pending_.append(bytes);
  while (!pending_.empty()) {
    const std::size_t used = decodeFront(out, false);
    if (used == 0) return;
    pending_.erase(0, used);
  }
}

void KeyDecoder::timeout(std::vector<TerminalKey>& out) {
  while (!pending_.empty()) pending_.erase(0, std::max<std::size_t>(1, decodeFront(out, true)));
}

}  // namespace host
