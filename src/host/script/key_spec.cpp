/*
 * Turns the text name of a key into a key word without a keyboard object. A hexadecimal word and
 * Break are answered at once. Other text loses at most one prefix, which becomes the modifier, and
 * the rest is looked up as a character or a table name to get a scan code. pc::xtKeyWord then
 * makes the word from that pair alone, so no lock state is passed in.
 */
#include "host/script/key_spec.h"

#include <array>
#include <cctype>

#include "pc/xt_keyboard.h"
#include "host/quote.h"

namespace host {

namespace {

// Lengths are compared first, so the loop can index both texts, and a mere beginning of a name
// does not match.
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
  std::uint8_t scanCode;
};
constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"Space", pc::scan::kSpace},   {"Enter", pc::scan::kEnter},
    {"Esc", pc::scan::kEsc},       {"Tab", pc::scan::kTab},
    {"Backspace", pc::scan::kBackspace},
    {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F},
    {"F6", 0x40}, {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44},
    {"Home", pc::scan::kHome},     {"End", pc::scan::kEnd},
    {"PgUp", pc::scan::kPageUp},   {"PgDn", pc::scan::kPageDown},
    {"Ins", pc::scan::kInsert},    {"Del", pc::scan::kDelete},
    {"Up", pc::scan::kUp},         {"Down", pc::scan::kDown},
    {"Left", pc::scan::kLeft},     {"Right", pc::scan::kRight},
    {"PrtSc", pc::scan::kPrintScreen}, {"Keypad5", pc::scan::kKeypad5},
}};

// The length check comes first, which makes the reads of text[0] and text[1] valid for short text.
// Digits in either case are taken: "0x3b00" and "0X3B00" both give 0x3B00.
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

KeySpecResult parseKeySpec(std::string_view text) {
  KeySpecResult result;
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
  const std::string_view original = text;
  std::optional<pc::KeyModifier> prefix;
  constexpr std::array<std::pair<std::string_view, pc::KeyModifier>, 3> kPrefixes = {{
      {"Shift-", pc::KeyModifier::Shift},
      {"Ctrl-", pc::KeyModifier::Ctrl},
      {"Alt-", pc::KeyModifier::Alt},
  }};
  for (const auto& [name, modifier] : kPrefixes) {
    // The text must be longer than the prefix, so that a key remains to be looked up.
    if (text.size() > name.size() && sameName(text.substr(0, name.size()), name)) {
      prefix = modifier;
      text.remove_prefix(name.size());
      break;
    }
  }
  std::optional<std::uint8_t> scanCode;
  pc::KeyModifier modifier = prefix.value_or(pc::KeyModifier::None);
  if (text.size() == 1) {
    if (const auto stroke = pc::strokeForCharacter(text[0])) {
      scanCode = stroke->scanCode;
      // A prefix wins over the character's own Shift, as there is room for one modifier: "A" is
      // looked up with Shift, "Ctrl-A" with Ctrl only.
      if (!prefix && stroke->shift) modifier = pc::KeyModifier::Shift;
    }
  } else {
    for (const NamedKey& key : kNamedKeys) {
      if (sameName(text, key.name)) scanCode = key.scanCode;
    }
  }
  if (!scanCode) {
    result.error = "unknown key " + quote(original);
    return result;
  }
  result.word = pc::xtKeyWord(*scanCode, modifier);
  // A known key can still have no word with this modifier, which is told apart from an unknown
  // name by its own message.
  if (!result.word) result.error = "the keyboard gives " + quote(original) + " no key word";
  return result;
}

}  // namespace host
