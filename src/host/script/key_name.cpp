/*
 * Turns the text name of a key into the word that the given keyboard yields for it. parseKeyName
 * tries the forms in a fixed order: a hexadecimal word, Break, a lock key, then an optional prefix
 * before one character or a name from the table. The first two return without touching the
 * keyboard. The others type on it, so the order in which names are parsed on one keyboard matters.
 */
#include "host/script/key_name.h"

#include <array>
#include <cctype>

#include "pc/xt_keyboard.h"
#include "host/quote.h"

namespace host {

namespace {

// Compares without regard to case. The casts are needed because std::tolower is undefined for a
// negative char other than EOF.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

struct NamedKey {
  std::string_view name;
  pc::KeyPlace place;
};
// The cursor keys, Home, End, PgUp, PgDn, Ins and Del are the newer keyboards' separate keys;
// PrtSc is the PC's own PrtSc and * key.
constexpr std::array<NamedKey, 37> kNamedKeys = {{
    {"Space", pc::place::kSpace},   {"Enter", pc::place::kEnter},
    {"Esc", pc::place::kEsc},       {"Tab", pc::place::kTab},
    {"Backspace", pc::place::kBackspace},
    {"F1", {0x3B}}, {"F2", {0x3C}}, {"F3", {0x3D}}, {"F4", {0x3E}}, {"F5", {0x3F}},
    {"F6", {0x40}}, {"F7", {0x41}}, {"F8", {0x42}}, {"F9", {0x43}}, {"F10", {0x44}},
    {"Home", pc::place::kHome},     {"End", pc::place::kEnd},
    {"PgUp", pc::place::kPageUp},   {"PgDn", pc::place::kPageDown},
    {"Ins", pc::place::kInsert},    {"Del", pc::place::kDelete},
    {"Up", pc::place::kUp},         {"Down", pc::place::kDown},
    {"Left", pc::place::kLeft},     {"Right", pc::place::kRight},
    {"PrtSc", pc::place::kKeypadStar},
    {"Keypad0", pc::place::kKeypad0}, {"Keypad1", pc::place::kKeypad1}, {"Keypad2", pc::place::kKeypad2},
    {"Keypad3", pc::place::kKeypad3}, {"Keypad4", pc::place::kKeypad4}, {"Keypad5", pc::place::kKeypad5},
    {"Keypad6", pc::place::kKeypad6}, {"Keypad7", pc::place::kKeypad7}, {"Keypad8", pc::place::kKeypad8},
    {"Keypad9", pc::place::kKeypad9}, {"Keypad.", pc::place::kKeypadPoint},
}};

constexpr std::array<NamedKey, 3> kLockKeys = {{
    {"CapsLock", pc::place::kCapsLock}, {"NumLock", pc::place::kNumLock}, {"ScrollLock", pc::place::kScrollLock},
}};

// Takes exactly 0x and four digits, so the value cannot overflow 16 bits: 0x1E61 grows as 0x1,
// 0x1E, 0x1E6, 0x1E61. Other text gives none and goes on to be tried as a name.
std::optional<std::uint16_t> hexWord(std::string_view text) {
  if (text.size() != 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  std::uint16_t word = 0;
  for (const char c : text.substr(2)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int digit = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    word = static_cast<std::uint16_t>(word * 16 + digit);
  }
  return word;
}

}  // namespace

KeyFromName parseKeyName(std::string_view text, pc::XtKeyboard& keyboard) {
  KeyFromName result;
  if (text.empty()) {
    result.error = "no key given";
    return result;
  }
  if (const auto word = hexWord(text)) {
    result.word = word;
    return result;
  }
  if (sameName(text, "Break")) {
    result.word = pc::kCtrlBreakWord;
    return result;
  }
  for (const NamedKey& lock : kLockKeys) {
    if (sameName(text, lock.name)) {
      // The result has neither word nor error here, so a caller has to look at `lock` before it
      // treats a missing word as a failure.
      keyboard.type({lock.place});
      result.lock = true;
      return result;
    }
  }
  // Kept for the error messages, since the prefix is cut from `text` below.
  const std::string_view original = text;
  pc::KeyStroke stroke;
  bool prefixed = false;
  // Strips one prefix at most, and only when something is left after it: "Shift--" is Shift with
  // "-", while "Shift-" alone stays whole and ends as an unknown key. In "Ctrl-Alt-A" the Ctrl-
  // goes, "Alt-A" is left, and no name matches it.
  const auto prefix = [&](std::string_view name, bool& held) {
    if (prefixed || text.size() <= name.size() || !sameName(text.substr(0, name.size()), name)) return;
    held = true;
    prefixed = true;
    text.remove_prefix(name.size());
  };
  prefix("Shift-", stroke.shift);
  prefix("Ctrl-", stroke.ctrl);
  prefix("Alt-", stroke.alt);
  std::optional<pc::KeyPlace> place;
  if (text.size() == 1) {
    if (const auto typed = pc::strokeForCharacter(text[0])) {
      place = typed->place;
      // "A" is Shift with a; with a prefix ("Ctrl-A") the prefix alone is held.
      if (!prefixed) stroke.shift = typed->shift;
    }
  } else {
    for (const NamedKey& key : kNamedKeys) {
      if (sameName(text, key.name)) place = key.place;
    }
  }
  if (!place) {
    result.error = "unknown key " + quote(original);
    return result;
  }
  stroke.place = *place;
  const std::vector<std::uint16_t> words = keyboard.type(stroke);
  if (words.empty()) {
    result.error = "the keyboard gives " + quote(original) + " no key word";
    return result;
  }
  // Only the first word is handed on if the stroke gave several.
  result.word = words.front();
  return result;
}

}  // namespace host
