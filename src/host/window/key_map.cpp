#include "host/window/key_map.h"

#include "pc/xt_keyboard.h"

namespace host {

namespace {

using pc::KeyModifier;

// How the BIOS reads a key's shift state.
enum class KeyGroup : std::uint8_t {
  Plain,   // Shift as it is
  Letter,  // Caps Lock turns Shift round
  Keypad,  // Num Lock turns Shift round: digits, else cursor keys
  Fixed,   // Shift makes no difference (the newer keyboards' separate keys)
};

struct XtKey {
  std::uint8_t scan = 0;
  KeyGroup group = KeyGroup::Plain;
};

constexpr std::uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

std::optional<XtKey> xtKeyOf(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return XtKey{kLetterScan[scancode - SDL_SCANCODE_A], KeyGroup::Letter};
  }
  // 1 to 9 and 0 follow on in both.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    return XtKey{static_cast<std::uint8_t>(0x02 + (scancode - SDL_SCANCODE_1)), KeyGroup::Plain};
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return XtKey{static_cast<std::uint8_t>(pc::scan::kF1 + (scancode - SDL_SCANCODE_F1)), KeyGroup::Plain};
  }
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE: return XtKey{pc::scan::kEsc};
    case SDL_SCANCODE_MINUS: return XtKey{0x0C};
    case SDL_SCANCODE_EQUALS: return XtKey{0x0D};
    case SDL_SCANCODE_BACKSPACE: return XtKey{pc::scan::kBackspace};
    case SDL_SCANCODE_TAB: return XtKey{pc::scan::kTab};
    case SDL_SCANCODE_LEFTBRACKET: return XtKey{0x1A};
    case SDL_SCANCODE_RIGHTBRACKET: return XtKey{0x1B};
    case SDL_SCANCODE_RETURN: return XtKey{pc::scan::kEnter};
    case SDL_SCANCODE_SEMICOLON: return XtKey{0x27};
    case SDL_SCANCODE_APOSTROPHE: return XtKey{0x28};
    case SDL_SCANCODE_GRAVE: return XtKey{0x29};
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return XtKey{0x2B};
    case SDL_SCANCODE_COMMA: return XtKey{0x33};
    case SDL_SCANCODE_PERIOD: return XtKey{0x34};
    case SDL_SCANCODE_SLASH: return XtKey{0x35};
    case SDL_SCANCODE_SPACE: return XtKey{pc::scan::kSpace};
    // The keypad, with its digits under Num Lock.
    case SDL_SCANCODE_KP_7: return XtKey{pc::scan::kHome, KeyGroup::Keypad};
    case SDL_SCANCODE_KP_8: return XtKey{pc::scan::kUp, KeyGroup::Keypad};
    case SDL_SCANCODE_KP_9: return XtKey{pc::scan::kPageUp, KeyGroup::Keypad};
    case SDL_SCANCODE_KP_4: return XtKey{pc::scan::kLeft, KeyGroup::Keypad};
    case SDL_SCANCODE_KP_5: return XtKey{pc::scan::kKeypad5, KeyGroup::Keypad};
    case SDL_SCANCODE_KP_6: return XtKey{pc::scan::kRight, KeyGroup::Keypad};
    case SDL_SCANCODE_KP_1: return XtKey{pc::scan::kEnd, KeyGroup::Keypad};
    case SDL_SCANCODE_KP_2: return XtKey{pc::scan::kDown, KeyGroup::Keypad};
    case SDL_SCANCODE_KP_3: return XtKey{pc::scan::kPageDown, KeyGroup::Keypad};
    case SDL_SCANCODE_KP_0: return XtKey{pc::scan::kInsert, KeyGroup::Keypad};
    case SDL_SCANCODE_KP_PERIOD: return XtKey{pc::scan::kDelete, KeyGroup::Keypad};
    case SDL_SCANCODE_KP_MINUS: return XtKey{pc::scan::kKeypadMinus, KeyGroup::Fixed};
    case SDL_SCANCODE_KP_PLUS: return XtKey{pc::scan::kKeypadPlus, KeyGroup::Fixed};
    // The newer keyboards' keys that stand for keys of the old one.
    case SDL_SCANCODE_KP_ENTER: return XtKey{pc::scan::kEnter};
    case SDL_SCANCODE_KP_DIVIDE: return XtKey{0x35, KeyGroup::Fixed};
    case SDL_SCANCODE_KP_MULTIPLY: return XtKey{pc::scan::kPrintScreen, KeyGroup::Fixed};
    case SDL_SCANCODE_HOME: return XtKey{pc::scan::kHome, KeyGroup::Fixed};
    case SDL_SCANCODE_UP: return XtKey{pc::scan::kUp, KeyGroup::Fixed};
    case SDL_SCANCODE_PAGEUP: return XtKey{pc::scan::kPageUp, KeyGroup::Fixed};
    case SDL_SCANCODE_LEFT: return XtKey{pc::scan::kLeft, KeyGroup::Fixed};
    case SDL_SCANCODE_RIGHT: return XtKey{pc::scan::kRight, KeyGroup::Fixed};
    case SDL_SCANCODE_END: return XtKey{pc::scan::kEnd, KeyGroup::Fixed};
    case SDL_SCANCODE_DOWN: return XtKey{pc::scan::kDown, KeyGroup::Fixed};
    case SDL_SCANCODE_PAGEDOWN: return XtKey{pc::scan::kPageDown, KeyGroup::Fixed};
    case SDL_SCANCODE_INSERT: return XtKey{pc::scan::kInsert, KeyGroup::Fixed};
    case SDL_SCANCODE_DELETE: return XtKey{pc::scan::kDelete, KeyGroup::Fixed};
    default: return std::nullopt;
  }
}

int keypadDigit(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_0: return 0;
    case SDL_SCANCODE_KP_1: return 1;
    case SDL_SCANCODE_KP_2: return 2;
    case SDL_SCANCODE_KP_3: return 3;
    case SDL_SCANCODE_KP_4: return 4;
    case SDL_SCANCODE_KP_5: return 5;
    case SDL_SCANCODE_KP_6: return 6;
    case SDL_SCANCODE_KP_7: return 7;
    case SDL_SCANCODE_KP_8: return 8;
    case SDL_SCANCODE_KP_9: return 9;
    default: return -1;
  }
}

WindowKey word(std::optional<std::uint16_t> value) {
  if (!value) return {};
  return {WindowKey::Kind::Word, *value};
}

}  // namespace

KeyModifiers modifiersOf(SDL_Keymod modifiers) {
  KeyModifiers m;
  m.shift = (modifiers & KMOD_SHIFT) != 0;
  m.ctrl = (modifiers & KMOD_CTRL) != 0;
  m.alt = (modifiers & (KMOD_ALT | KMOD_MODE)) != 0;
  m.capsLock = (modifiers & KMOD_CAPS) != 0;
  m.numLock = (modifiers & KMOD_NUM) != 0;
  m.system = (modifiers & KMOD_GUI) != 0;
  return m;
}

WindowKey mapKey(SDL_Scancode scancode, const KeyModifiers& modifiers) {
  if (modifiers.system) return {};
  // The host's own keys, on keys the old keyboard did not have.
  if (scancode == SDL_SCANCODE_F11) return {WindowKey::Kind::ToggleFullScreen, 0};
  if (scancode == SDL_SCANCODE_F12) return {WindowKey::Kind::SwapDisks, 0};
  if (modifiers.alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)) {
    return {WindowKey::Kind::ToggleFullScreen, 0};
  }
  if (modifiers.ctrl && !modifiers.alt && (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK)) {
    return {WindowKey::Kind::CtrlBreak, 0};
  }
  if (modifiers.alt) {
    if (const int digit = keypadDigit(scancode); digit >= 0) {
      return {WindowKey::Kind::KeypadDigit, static_cast<std::uint16_t>(digit)};
    }
  }
  // PrtSc on its own prints the screen, which puts no key in the buffer.
  if (scancode == SDL_SCANCODE_PRINTSCREEN) {
    return modifiers.ctrl && !modifiers.alt ? word(pc::xtKeyWord(pc::scan::kPrintScreen, KeyModifier::Ctrl))
                                            : WindowKey{};
  }
  const auto key = xtKeyOf(scancode);
  if (!key) return {};
  bool shift = modifiers.shift;
  if (key->group == KeyGroup::Letter && modifiers.capsLock) shift = !shift;
  if (key->group == KeyGroup::Keypad && modifiers.numLock) shift = !shift;
  if (key->group == KeyGroup::Fixed) shift = false;
  return word(pc::xtKeyWord(key->scan, pc::biosModifier(modifiers.alt, modifiers.ctrl, shift)));
}

std::optional<std::uint16_t> AltKeypadEntry::altReleased() {
  const bool typed = typing_ && code_ != 0;
  const auto code = static_cast<std::uint16_t>(code_);
  cancel();
  if (!typed) return std::nullopt;
  return code;
}

}  // namespace host
