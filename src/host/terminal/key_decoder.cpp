#include "host/terminal/key_decoder.h"

#include <algorithm>
#include <optional>

#include "host/host_keys.h"
#include "pc/xt_keyboard.h"

namespace host {

namespace {

using pc::KeyPlace;
namespace place = pc::place;

constexpr std::uint8_t kEsc = 0x1B;

struct Held {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};
constexpr Held kNoModifier{};
constexpr Held kShift{true, false, false};
constexpr Held kCtrl{false, true, false};
constexpr Held kAlt{false, false, true};

void emit(std::vector<TerminalInput>& out, KeyPlace key, Held held) {
  out.push_back({TerminalInput::Kind::Stroke, pc::KeyStroke{key, held.shift, held.ctrl, held.alt}});
}

void emitHostKey(std::vector<TerminalInput>& out, TerminalInput::Kind kind) { out.push_back({kind, {}}); }

// The xterm modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4.
Held modifierOf(int parameter) {
  const int bits = parameter > 0 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
}

KeyPlace functionKey(int index) { return KeyPlace{static_cast<std::uint8_t>(place::kF1.scan + index)}; }

// One byte on its own, or after ESC (Alt).
void decodeByte(std::uint8_t b, bool alt, std::vector<TerminalInput>& out) {
  const Held altOr = alt ? kAlt : kNoModifier;
  const Held ctrl{false, true, alt};
  switch (b) {
    case 0x03: emitHostKey(out, TerminalInput::Kind::CtrlBreak); return;
    case 0x1A: emitHostKey(out, TerminalInput::Kind::Suspend); return;
    case 0x00: if (!alt) emit(out, KeyPlace{0x03}, kCtrl); return;  // Ctrl-2 types NUL
    case 0x09: emit(out, place::kTab, altOr); return;
    case 0x0D: emit(out, place::kEnter, altOr); return;
    case 0x0A: if (!alt) emit(out, place::kEnter, kCtrl); return;  // Ctrl-Enter's line feed
    case 0x08:
    case 0x7F: emit(out, place::kBackspace, altOr); return;
    case kEsc: emit(out, place::kEsc, altOr); return;
    case 0x1C: emit(out, KeyPlace{0x2B}, ctrl); return;  // Ctrl-backslash
    case 0x1D: emit(out, KeyPlace{0x1B}, ctrl); return;  // Ctrl-]
    case 0x1E: emit(out, KeyPlace{0x07}, ctrl); return;  // Ctrl-^ (Ctrl-6)
    case 0x1F: emit(out, KeyPlace{0x0C}, ctrl); return;  // Ctrl-_ (Ctrl-minus)
    case ' ': emit(out, place::kSpace, altOr); return;
    default: break;
  }
  if (b < 0x20) {  // Ctrl with a letter
    if (const auto stroke = pc::strokeForCharacter(static_cast<char>('a' + b - 1))) emit(out, stroke->place, ctrl);
    return;
  }
  if (b < 0x7F) {
    if (const auto stroke = pc::strokeForCharacter(static_cast<char>(b))) {
      emit(out, stroke->place, {stroke->shift, false, alt});
    }
  }
}

// The key of a "~" sequence's number (and rxvt's "^", "$", "@").
struct Numbered {
  KeyPlace key;
  bool shifted = false;  // rxvt's Shift-F1..F10 reuse the F11 and later numbers
  bool f11 = false;
  bool f12 = false;
};

std::optional<Numbered> numberedKey(int number, bool rxvt) {
  switch (number) {
    case 1: case 7: return Numbered{place::kHome};
    case 2: return Numbered{place::kInsert};
    case 3: return Numbered{place::kDelete};
    case 4: case 8: return Numbered{place::kEnd};
    case 5: return Numbered{place::kPageUp};
    case 6: return Numbered{place::kPageDown};
    case 11: case 12: case 13: case 14: case 15: return Numbered{functionKey(number - 11)};
    case 17: case 18: case 19: case 20: case 21: return Numbered{functionKey(5 + number - 17)};
    default: break;
  }
  if (rxvt) {
    const int shifted[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 10; ++i) {
      if (number == shifted[i]) return Numbered{functionKey(i), true};
    }
    return std::nullopt;
  }
  if (number == 23) return Numbered{place::kF11, false, true, false};
  if (number == 24) return Numbered{place::kF12, false, false, true};
  return std::nullopt;
}

std::optional<KeyPlace> letterKey(char final) {
  switch (final) {
    case 'A': return place::kUp;
    case 'B': return place::kDown;
    case 'C': return place::kRight;
    case 'D': return place::kLeft;
    case 'H': return place::kHome;
    case 'F': return place::kEnd;
    case 'E': return place::kKeypad5;
    case 'P': return functionKey(0);
    case 'Q': return functionKey(1);
    case 'R': return functionKey(2);
    case 'S': return functionKey(3);
    default: return std::nullopt;
  }
}

// The fields of a sequence's parameters (between semicolons), each with its
// sub-fields (between colons); an empty one is -1.
using Fields = std::vector<std::vector<int>>;

Fields fieldsOf(std::string_view text) {
  Fields fields(1, std::vector<int>(1, -1));
  for (const char c : text) {
    if (c == ';') {
      fields.emplace_back(1, -1);
    } else if (c == ':') {
      fields.back().push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& value = fields.back().back();
      value = std::min((value < 0 ? 0 : value * 10) + (c - '0'), 999999);
    }
  }
  return fields;
}

int fieldAt(const Fields& fields, std::size_t field, std::size_t sub, int otherwise) {
  if (field >= fields.size() || sub >= fields[field].size() || fields[field][sub] < 0) return otherwise;
  return fields[field][sub];
}

// The first value of each field (1 where it is empty), as the older encodings carry them.
std::vector<int> parameters(const Fields& fields) {
  std::vector<int> out;
  for (std::size_t i = 0; i < fields.size(); ++i) out.push_back(std::min(fieldAt(fields, i, 0, 1), 9999));
  return out;
}

// The kitty keyboard protocol's event types, after a colon in the modifiers' field.
// A repeat (2) goes to the keyboard as the key going down again while held.
constexpr int kPressed = 1;
constexpr int kReleased = 3;
// Its modifier bits beyond Shift, Alt and Ctrl that the host reads.
constexpr int kCapsLockBit = 64;
constexpr int kNumLockBit = 128;

// The place of a key as the kitty keyboard protocol numbers it: by the
// character its key types unshifted, or by the protocol's own numbers for the
// keys that type none.
std::optional<KeyPlace> kittyKeyPlace(int code) {
  switch (code) {
    case 27: return place::kEsc;
    case 13: return place::kEnter;
    case 9: return place::kTab;
    case 127: case 8: return place::kBackspace;
    case 32: return place::kSpace;
    case 57358: return place::kCapsLock;
    case 57359: return place::kScrollLock;
    case 57360: return place::kNumLock;
    case 57361: return place::kPrintScreen;
    case 57362: return place::kPause;
    case 57409: return place::kKeypadPoint;
    case 57410: return place::kKeypadSlash;
    case 57411: return place::kKeypadStar;
    case 57412: return place::kKeypadMinus;
    case 57413: return place::kKeypadPlus;
    case 57414: return place::kKeypadEnter;
    case 57417: return place::kKeypad4;
    case 57418: return place::kKeypad6;
    case 57419: return place::kKeypad8;
    case 57420: return place::kKeypad2;
    case 57421: return place::kKeypad9;
    case 57422: return place::kKeypad3;
    case 57423: return place::kKeypad7;
    case 57424: return place::kKeypad1;
    case 57425: return place::kKeypad0;
    case 57426: return place::kKeypadPoint;
    case 57427: return place::kKeypad5;
    case 57441: return place::kLeftShift;
    case 57442: return place::kCtrl;
    case 57443: return place::kAlt;
    case 57447: return place::kRightShift;
    case 57448: return place::kRightCtrl;
    case 57449: return place::kRightAlt;
    default: break;
  }
  if (code >= 57399 && code <= 57408) {  // the keypad's 0 to 9
    constexpr KeyPlace kDigits[] = {place::kKeypad0, place::kKeypad1, place::kKeypad2, place::kKeypad3,
                                    place::kKeypad4, place::kKeypad5, place::kKeypad6, place::kKeypad7,
                                    place::kKeypad8, place::kKeypad9};
    return kDigits[code - 57399];
  }
  if (code > 32 && code < 127) {
    if (const auto stroke = pc::strokeForCharacter(static_cast<char>(code)); stroke && !stroke->shift) {
      return stroke->place;
    }
  }
  return std::nullopt;
}

// F11 and F12 are the hosts' keys of host_keys.h, with the terminal's whole
// view, for F11, the screen drawn again.
std::optional<TerminalInput::Kind> functionHostKey(KeyPlace key, Held held) {
  switch (hostKeyOf({key, held.shift, held.ctrl, held.alt})) {
    case HostKey::FullScreen: return TerminalInput::Kind::Redraw;
    case HostKey::SwapDisks: return TerminalInput::Kind::SwapDisks;
    case HostKey::ReadScreen: return TerminalInput::Kind::ReadScreen;
    case HostKey::ReadTimer: return TerminalInput::Kind::ReadTimer;
    case HostKey::None: break;
  }
  return std::nullopt;
}

bool isHostKey(KeyPlace key, Held held, TerminalInput::Kind& kind) {
  // The host's own keys keep their meaning: Ctrl-C is Ctrl-Break, Ctrl-Z suspends.
  if (!held.ctrl || held.alt || held.shift) return false;
  if (key == KeyPlace{0x2E}) kind = TerminalInput::Kind::CtrlBreak;
  if (key == KeyPlace{0x2C}) kind = TerminalInput::Kind::Suspend;
  return key == KeyPlace{0x2E} || key == KeyPlace{0x2C};
}

// The key of "CSI code u": by the key's place in the standard layout where
// the terminal gives it (after the second colon), else by its code.
std::optional<KeyPlace> kittyCodeKey(const Fields& fields) {
  const int base = fieldAt(fields, 0, 2, -1);
  if (base > 0) {
    if (const auto key = kittyKeyPlace(base)) return key;
  }
  return kittyKeyPlace(fieldAt(fields, 0, 0, 1));
}

// "CSI code ; modifiers u", each field's sub-fields after colons (the
// shifted key, the event type) aside: a key of the kitty keyboard protocol,
// which tells apart what the older encodings cannot (Ctrl with a digit,
// Alt-Esc, Ctrl-Enter, Pause), typed as a stroke when it goes down or repeats.
void decodeKittyKey(const Fields& fields, std::vector<TerminalInput>& out) {
  if (fieldAt(fields, 1, 1, kPressed) == kReleased) return;
  const Held held = modifierOf(((fieldAt(fields, 1, 0, 1) - 1) & 7) + 1);
  const auto key = kittyCodeKey(fields);
  if (!key) return;
  TerminalInput::Kind hostKey{};
  if (isHostKey(*key, held, hostKey)) {
    emitHostKey(out, hostKey);
    return;
  }
  emit(out, *key, held);
}

// A key going down, repeating or going up, as a terminal that reports them all
// with the kitty keyboard protocol sends it: "CSI code ; modifiers : event u",
// and for the functional keys "CSI 1 ; modifiers : event A" (the cursor keys,
// Home, End, F1, F2, F4, the keypad's 5) and "CSI number ; modifiers : event ~".
// The host's keys act as they go down; the others go to the keyboard.
void decodeKeyEvent(const Fields& fields, char final, std::vector<TerminalInput>& out) {
  const int bits = std::max(fieldAt(fields, 1, 0, 1) - 1, 0);
  const int event = fieldAt(fields, 1, 1, kPressed);
  const Held held = modifierOf((bits & 7) + 1);
  std::optional<KeyPlace> key;
  if (final == 'u') {
    key = kittyCodeKey(fields);
  } else if (final == '~') {
    const auto numbered = numberedKey(fieldAt(fields, 0, 0, 1), false);
    if (numbered && (numbered->f11 || numbered->f12)) {
      const auto hostKey = functionHostKey(numbered->key, held);
      if (hostKey && event == kPressed) emitHostKey(out, *hostKey);
      return;
    }
    if (numbered) key = numbered->key;
  } else {
    key = letterKey(final);
  }
  if (!key) return;
  TerminalInput::Kind hostKey{};
  if (isHostKey(*key, held, hostKey)) {
    if (event == kPressed) emitHostKey(out, hostKey);
    return;
  }
  TerminalInput input{event == kReleased ? TerminalInput::Kind::KeyUp : TerminalInput::Kind::KeyDown,
                      pc::KeyStroke{*key, held.shift, held.ctrl, held.alt}};
  input.stateReported = true;
  input.locks = pc::KeyLocks{(bits & kCapsLockBit) != 0, (bits & kNumLockBit) != 0, false};
  out.push_back(input);
}

void decodeSequence(char introducer, std::string_view params, char final, bool alt, bool rxvt, bool keyEvents,
                    std::vector<TerminalInput>& out) {
  const Fields fields = fieldsOf(params);
  if (keyEvents && introducer == '[' && !alt && std::string_view("u~ABCDEFHPQS").find(final) != std::string_view::npos) {
    decodeKeyEvent(fields, final, out);
    return;
  }
  if (introducer == '[' && final == 'u') {
    decodeKittyKey(fields, out);
    return;
  }
  // A key going up, as the kitty keyboard protocol reports it, is no stroke.
  if (fieldAt(fields, 1, 1, kPressed) == kReleased) return;
  const std::vector<int> p = parameters(fields);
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
  Held held = alt ? kAlt : modifierOf(modifierParameter);
  if (introducer == '[' && final == 'Z') {
    emit(out, place::kTab, kShift);
    return;
  }
  if (numbered) {
    const auto key = numberedKey(p[0], rxvt);
    if (!key) return;
    if (final == '^') held = kCtrl;
    if (final == '$') held = kShift;
    if (final == '@') held = Held{true, true, false};
    const bool plain = !held.shift && !held.ctrl && !held.alt;
    if (key->f11 || key->f12) {
      if (const auto hostKey = functionHostKey(key->key, held)) emitHostKey(out, *hostKey);
      return;
    }
    if (key->shifted && plain) held = kShift;
    emit(out, key->key, held);
    return;
  }
  if (introducer == 'O') {  // the keypad in application mode
    switch (final) {
      case 'M': emit(out, place::kKeypadEnter, held); return;
      case 'k': emit(out, place::kKeypadPlus, kNoModifier); return;
      case 'm': emit(out, place::kKeypadMinus, kNoModifier); return;
      default: break;
    }
  }
  if (const auto key = letterKey(final)) emit(out, *key, held);
}

}  // namespace

std::size_t KeyDecoder::decodeFront(std::vector<TerminalInput>& out, bool final) {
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
      // ESC ESC is Alt-Esc, as the terminals that send Alt as ESC send it,
      // unless it starts Alt with a key's sequence, which waits for its rest.
      if (b.size() == 2 && !final) return 0;
      emit(out, place::kEsc, kAlt);
      return 2;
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
      emit(out, functionKey(letter - 'A'), alt ? kAlt : kNoModifier);
    }
    return i + 2;
  }
  // Digits and semicolons, and the markers ('<' to '?') that only a terminal's answers carry.
  bool answer = false;
  while (i < b.size() && b[i] >= '0' && b[i] <= '?') {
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
  const std::string_view params = std::string_view(b).substr(start + 1, i - start - 1);
  if (!answer) {
    decodeSequence(introducer, params, b[i], alt, rxvt_, keyEvents(), out);
  } else if (introducer == '[' && b[i] == 'u' && !params.empty() && params[0] == '?') {
    // The terminal's answer to the question whether it has the kitty keyboard protocol.
    int flags = 0;
    for (const char c : params.substr(1)) {
      if (c >= '0' && c <= '9') flags = std::min(flags * 10 + (c - '0'), 9999);
    }
    keyboardFlags_ = flags;
  }
  return i + 1;
}

bool KeyDecoder::keyEvents() const {
  constexpr int kEventTypes = 2, kAllKeysAsEscapeCodes = 8;
  return keyboardFlags_ && (*keyboardFlags_ & (kEventTypes | kAllKeysAsEscapeCodes)) == (kEventTypes | kAllKeysAsEscapeCodes);
}

void KeyDecoder::feed(std::string_view bytes, std::vector<TerminalInput>& out) {
  pending_.append(bytes);
  while (!pending_.empty()) {
    const std::size_t used = decodeFront(out, false);
    if (used == 0) return;
    pending_.erase(0, used);
  }
}

void KeyDecoder::timeout(std::vector<TerminalInput>& out) {
  while (!pending_.empty()) pending_.erase(0, std::max<std::size_t>(1, decodeFront(out, true)));
}

namespace {

bool isModifierKey(KeyPlace key) {
  for (const KeyPlace modifier : {place::kLeftShift, place::kRightShift, place::kCtrl, place::kRightCtrl, place::kAlt,
                                  place::kRightAlt}) {
    if (key == modifier) return true;
  }
  return false;
}

// Shift, Ctrl and Alt come from their own presses and releases; where the
// state the terminal reported with a key says otherwise, one of them went
// elsewhere (Alt let go in another window, Shift held as the game started),
// and the keyboard is put right before the key. So are Caps Lock and Num Lock.
void followReportedState(pc::XtKeyboard& keyboard, const TerminalInput& input, std::vector<HostEvent>& events) {
  if (isModifierKey(input.stroke.place)) return;
  const auto add = [&](std::optional<std::uint16_t> word) {
    if (word) events.push_back(keyEvent(*word));
  };
  const auto follow = [&](bool reported, bool held, KeyPlace left, KeyPlace right) {
    if (reported && !held) add(keyboard.press(left));
    if (!reported && held) {
      add(keyboard.release(left));
      add(keyboard.release(right));
    }
  };
  follow(input.stroke.shift, keyboard.shiftHeld(), place::kLeftShift, place::kRightShift);
  follow(input.stroke.ctrl, keyboard.ctrlHeld(), place::kCtrl, place::kRightCtrl);
  follow(input.stroke.alt, keyboard.altHeld(), place::kAlt, place::kRightAlt);
  keyboard.followLocks(input.stroke.place, {input.locks.caps, input.locks.num, keyboard.locks().scroll});
}

}  // namespace

void typeOn(pc::XtKeyboard& keyboard, const std::vector<TerminalInput>& inputs, std::vector<HostEvent>& events) {
  for (const TerminalInput& input : inputs) {
    switch (input.kind) {
      case TerminalInput::Kind::Stroke:
        for (const std::uint16_t word : keyboard.type(input.stroke)) events.push_back(keyEvent(word));
        break;
      case TerminalInput::Kind::KeyDown:
        if (input.stateReported) followReportedState(keyboard, input, events);
        if (const auto word = keyboard.press(input.stroke.place)) events.push_back(keyEvent(*word));
        break;
      case TerminalInput::Kind::KeyUp:
        if (const auto word = keyboard.release(input.stroke.place)) events.push_back(keyEvent(*word));
        break;
      case TerminalInput::Kind::CtrlBreak: events.push_back({HostEvent::Kind::CtrlBreak, 0}); break;
      case TerminalInput::Kind::Suspend: events.push_back({HostEvent::Kind::Suspend, 0}); break;
      case TerminalInput::Kind::Redraw: events.push_back({HostEvent::Kind::Redraw, 0}); break;
      case TerminalInput::Kind::SwapDisks: events.push_back({HostEvent::Kind::SwapDisks, 0}); break;
      case TerminalInput::Kind::ReadScreen: events.push_back({HostEvent::Kind::ReadScreen, 0}); break;
      case TerminalInput::Kind::ReadTimer: events.push_back({HostEvent::Kind::ReadTimer, 0}); break;
    }
  }
}

}  // namespace host
