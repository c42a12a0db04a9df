// What the messages quote from outside cannot act on the terminal or pass for other text.
#include <gtest/gtest.h>

#include "host/quote.h"

namespace {

TEST(Quote, PrintableTextStaysAndWhatCouldActOnTheTerminalIsEscaped) {
  struct Case {
    const char* what;
    std::string text;
    std::string quoted;
  };
  // Some literals are split in two because a hex escape takes every hex digit that follows:
  // unsplit, the 2 of "2J" would join \x9B.
  const std::vector<Case> cases = {
      {"plain", "mono", "'mono'"},
      {"letters of other scripts", "caf\xC3\xA9 \xE6\x97\xA5", "'caf\xC3\xA9 \xE6\x97\xA5'"},
      {"an escape sequence", "\x1B[2J", "'\\x1B[2J'"},
      {"a tab and DEL", "a\tb\x7F", "'a\\x09b\\x7F'"},
      {"a C1 control", "\xC2\x9B" "2J", "'\\xC2\\x9B2J'"},
      {"a broken sequence", "\xE2\x80", "'\\xE2\\x80'"},
      {"an overlong slash", "\xC0\xAF", "'\\xC0\\xAF'"},
      {"a right-to-left override", "txt.\xE2\x80\xAE" "exe", "'txt.\\u202Eexe'"},
      {"a byte-order mark", "\xEF\xBB\xBF" "keys", "'\\uFEFFkeys'"},
      {"a zero-width space", "a\xE2\x80\x8B" "b", "'a\\u200Bb'"},
      {"an isolate", "\xE2\x81\xA6x", "'\\u2066x'"},
      {"a soft hyphen", "a\xC2\xAD" "b", "'a\\u00ADb'"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::quote(c.text), c.quoted) << c.what;
}

}  // namespace
