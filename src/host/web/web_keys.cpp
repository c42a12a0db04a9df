/*
 * Translates a browser key code and its modifiers into a WebKey: Ctrl-Break, a disk swap, or the
 * word that pc::xtKeyWord() gives for a scan code. webKey() tries the two special cases first,
 * then the three tables in turn; a table fixes the scan code, and which table matched decides how
 * Shift and Num Lock count. A code found nowhere yields a default WebKey.
 */
#include "host/web/web_keys.h"

#include <optional>
#include <span>

#include "pc/xt_keyboard.h"

namespace host {

namespace {

// Several codes may share a scan code, as Enter and NumpadEnter share 0x1C, so a scan code does
// not lead back to one key.
struct CodeScan {
  std::string_view code;
  std::uint8_t scan;
};

// The keys of the main block and the function keys, by KeyboardEvent.code.
constexpr CodeScan kMainKeys[] = {
    {"Escape", 0x01},      {"Digit1", 0x02},      {"Digit2", 0x03},       {"Digit3", 0x04},
    {"Digit4", 0x05},      {"Digit5", 0x06},      {"Digit6", 0x07},       {"Digit7", 0x08},
    {"Digit8", 0x09},      {"Digit9", 0x0A},      {"Digit0", 0x0B},       {"Minus", 0x0C},
    {"Equal", 0x0D},       {"Backspace", 0x0E},   {"Tab", 0x0F},          {"KeyQ", 0x10},
    {"KeyW", 0x11},        {"KeyE", 0x12},        {"KeyR", 0x13},         {"KeyT", 0x14},
    {"KeyY", 0x15},        {"KeyU", 0x16},        {"KeyI", 0x17},         {"KeyO", 0x18},
    {"KeyP", 0x19},        {"BracketLeft", 0x1A}, {"BracketRight", 0x1B}, {"Enter", 0x1C},
    {"NumpadEnter", 0x1C}, {"KeyA", 0x1E},        {"KeyS", 0x1F},         {"KeyD", 0x20},
    {"KeyF", 0x21},        {"KeyG", 0x22},        {"KeyH", 0x23},         {"KeyJ", 0x24},
    {"KeyK", 0x25},        {"KeyL", 0x26},        {"Semicolon", 0x27},    {"Quote", 0x28},
    {"Backquote", 0x29},   {"Backslash", 0x2B},   {"IntlBackslash", 0x2B}, {"KeyZ", 0x2C},
    {"KeyX", 0x2D},        {"KeyC", 0x2E},        {"KeyV", 0x2F},         {"KeyB", 0x30},
    {"KeyN", 0x31},        {"KeyM", 0x32},        {"Comma", 0x33},        {"Period", 0x34},
    {"Slash", 0x35},       {"NumpadDivide", 0x35}, {"NumpadMultiply", 0x37}, {"PrintScreen", 0x37},
    {"Space", 0x39},       {"F1", 0x3B},          {"F2", 0x3C},           {"F3", 0x3D},
    {"F4", 0x3E},          {"F5", 0x3F},          {"F6", 0x40},           {"F7", 0x41},
    {"F8", 0x42},          {"F9", 0x43},          {"F10", 0x44},          {"NumpadSubtract", 0x4A},
    {"NumpadAdd", 0x4E},   {"NumpadEqual", 0x0D}, {"NumpadComma", 0x33},  {"NumpadParenLeft", 0x0A},
    {"NumpadParenRight", 0x0B},
};

// The grey keys of a newer keyboard: the keypad's keys in their cursor meaning.
constexpr CodeScan kGreyKeys[] = {
    {"Home", 0x47}, {"ArrowUp", 0x48}, {"PageUp", 0x49}, {"ArrowLeft", 0x4B}, {"ArrowRight", 0x4D},
    {"End", 0x4F}, {"ArrowDown", 0x50}, {"PageDown", 0x51}, {"Insert", 0x52}, {"Delete", 0x53},
};

// The keypad's digits, whose meaning Num Lock and Shift choose.
constexpr CodeScan kKeypadDigits[] = {
    {"Numpad7", 0x47}, {"Numpad8", 0x48}, {"Numpad9", 0x49}, {"Numpad4", 0x4B}, {"Numpad5", 0x4C},
    {"Numpad6", 0x4D}, {"Numpad1", 0x4F}, {"Numpad2", 0x50}, {"Numpad3", 0x51}, {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
};

std::optional<std::uint8_t> lookUp(std::span<const CodeScan> table, std::string_view code) {
  for (const CodeScan& entry : table) {
    if (entry.code == code) return entry.scan;
  }
  return std::nullopt;
}

WebKey wordKey(std::uint8_t scan, pc::KeyModifier modifier) {
  const auto word = pc::xtKeyWord(scan, modifier);
  // A combination without a word gives the same default WebKey as an unknown key.
  return word ? WebKey{WebKey::Kind::Word, *word} : WebKey{};
}

}  // namespace

WebKey webKey(std::string_view code, const WebModifiers& m) {
  // Without Ctrl these two fall through, and as no table lists them they end as a default WebKey.
  if ((code == "Pause" || code == "ScrollLock") && m.ctrl) return {WebKey::Kind::CtrlBreak, 0};
  if (code == "F12") return {WebKey::Kind::SwapDisks, 0};
  if (const auto scan = lookUp(kMainKeys, code)) return wordKey(*scan, pc::biosModifier(m.alt, m.ctrl, m.shift));
  // Shift is left out, so Shift with Home gives the same word as Home alone.
  if (const auto scan = lookUp(kGreyKeys, code)) return wordKey(*scan, pc::biosModifier(m.alt, m.ctrl, false));
  if (const auto scan = lookUp(kKeypadDigits, code)) {
    // Shift reverses Num Lock, so the key counts as shifted when exactly one of them is on:
    // Numpad7 with Num Lock alone is looked up as shifted 0x47, with both as plain 0x47, like
    // Home.
    return wordKey(*scan, pc::biosModifier(m.alt, m.ctrl, m.shift != m.numLock));
  }
  return {};
}

}  // namespace host
