/*
 * Turns the text of a keys file into a list of timed events. Each line loses its comment and outer
 * blanks, then a leading "+MS" delay, and what is left must be a single word: a command or the
 * name of a key. Key names are looked up against one keyboard that lives for the whole parse, so
 * the lines must be taken in file order. The first bad line ends the parse with an error and an
 * empty list.
 */
#include "host/script/keys_file.h"

#include <cctype>

#include "host/script/key_name.h"
#include "host/quote.h"

namespace host {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// "#" starts a comment at the start of a line or after a blank.
std::string_view withoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// A decimal number of milliseconds, fractions allowed, as nanoseconds.
std::optional<pc::Nanoseconds> parseMilliseconds(std::string_view text) {
  if (text.empty()) return std::nullopt;
  pc::Nanoseconds whole = 0;
  std::size_t i = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    whole = whole * 10 + (text[i] - '0');
    // Tested after each digit, so whole stays at or below 10^12 and its product with a million
    // nanoseconds stays within 64 signed bits.
    if (whole > 1'000'000'000'000) return std::nullopt;  // beyond any sensible script
  }
  pc::Nanoseconds fraction = 0;
  pc::Nanoseconds scale = pc::kMillisecond;
  const bool hadDigits = i > 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    bool fractionDigits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      fractionDigits = true;
      // "12.5" gives whole 12 and fraction 5 * 100,000, so 12,500,000 ns. Digits after the sixth
      // are accepted but add nothing, as scale is down to 1 by then.
      if (scale > 1) {
        scale /= 10;
        fraction += (text[i] - '0') * scale;
      }
    }
    // ".5" and "5." pass, a lone "." does not.
    if (!hadDigits && !fractionDigits) return std::nullopt;
  } else if (!hadDigits) {
    return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return whole * pc::kMillisecond + fraction;
}

}  // namespace

KeysFile parseKeysFile(std::string_view text) {
  KeysFile file;
  pc::XtKeyboard keyboard;  // the keys are typed on it in order, with the locks it has by then
  int lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    // A last line without a newline leaves text empty, which ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    std::string_view line = trim(withoutComment(raw));
    if (line.empty()) continue;
    KeyEvent event;
    event.line = lineNumber;
    const auto fail = [&](const std::string& why) {
      // The events read so far go too, so a caller never gets half a script along with an error.
      file.events.clear();
      file.error = "line " + std::to_string(lineNumber) + ": " + why;
      return file;
    };
    if (line.front() == '+') {
      const auto blank = line.find_first_of(" \t");
      if (blank == std::string_view::npos) return fail(quote(line) + " names no key");
      // The line is trimmed, so something other than a blank follows this one. "+ a" leaves an
      // empty number, which parseMilliseconds refuses.
      event.delay = parseMilliseconds(line.substr(1, blank - 1));
      if (!event.delay) {
        return fail(quote(line.substr(0, blank)) + " is not +MILLISECONDS");
      }
      line = trim(line.substr(blank));
    }
    if (line.find_first_of(" \t") != std::string_view::npos) {
      return fail("one key to a line, not " + quote(line));
    }
    if (line == "swap") {
      event.kind = KeyEvent::Kind::Swap;
    } else if (line == "read-screen") {
      event.kind = KeyEvent::Kind::ReadScreen;
    } else if (line == "read-timer") {
      event.kind = KeyEvent::Kind::ReadTimer;
    } else {
      const KeyFromName key = parseKeyName(line, keyboard);
      if (key.lock) {
        if (event.delay) return fail(quote(line) + " toggles a lock: it gives no key to deliver after a time");
        // A lock makes no event of its own. It matters only through keyboard, which the names on
        // later lines are looked up against.
        continue;
      }
      if (!key.word) return fail(key.error);
      event.word = *key.word;
    }
    file.events.push_back(event);
  }
  return file;
}

}  // namespace host
