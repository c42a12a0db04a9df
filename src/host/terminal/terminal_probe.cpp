/*
 * Builds the terminal's questions as one string of escape sequences and later picks the replies
 * out of the bytes that came back. takeProbeAnswers() walks the input once: a recognised reply
 * goes into ProbeAnswers, and everything else, with an unfinished reply at the end, is copied to a
 * remainder that replaces the input. New bytes must be appended to that same string before the
 * next call, so that a reply cut in two is read whole.
 */
#include "host/terminal/terminal_probe.h"

#include <algorithm>
#include <string_view>

namespace host {

std::string probeQuery(const ProbeQuestions& questions) {
  std::string out;
  // The line becomes single-width again only after the position is asked for, so the report tells
  // of the double-width line.
  if (questions.doubleWidth) out += "\x1B[1;1H\x1B#6\x1B[1;60H\x1B[6n\x1B#5";
  if (questions.cellSize) out += "\x1B[16t";
  if (questions.identity) out += "\x1B[>q\x1B[>c";
  out += "\x1B[c";
  return out;
}

namespace {

// "ESC P > | text ESC \": the name and version. How many bytes it takes, 0
// while it is unfinished, npos when it is some other string.
std::size_t takeVersion(const std::string& input, std::size_t i, ProbeAnswers& answers) {
  constexpr std::string_view kStart = "\x1BP>|";
  // Compares only the bytes that have come, so a start cut short counts as unfinished: ESC P >
  // gives 0, ESC P 1 gives npos.
  const std::size_t have = std::min(kStart.size(), input.size() - i);
  if (std::string_view(input).substr(i, have) != kStart.substr(0, have)) return std::string::npos;
  if (have < kStart.size()) return 0;
  const std::size_t end = input.find("\x1B\\", i + kStart.size());
  if (end == std::string::npos) return 0;
  answers.version = input.substr(i + kStart.size(), end - i - kStart.size());
  // For "XTerm(379)" that is 4 bytes of start, 10 of text and 2 of terminator: 16.
  return end + 2 - i;
}

}  // namespace

bool takeProbeAnswers(std::string& input, ProbeAnswers& answers) {
  bool complete = false;
  std::string rest;
  std::size_t i = 0;
  while (i < input.size()) {
    if (input[i] == '\x1B' && i + 1 < input.size() && input[i + 1] == 'P') {
      const std::size_t length = takeVersion(input, i, answers);
      if (length == 0) {  // unfinished: keep it for the next read
        rest += input.substr(i);
        break;
      }
      if (length != std::string::npos) {
        i += length;
        continue;
      }
    }
    if (input[i] != '\x1B' || i + 1 >= input.size() || input[i + 1] != '[') {
      rest += input[i++];
      continue;
    }
    std::size_t end = i + 2;
    const char marker = end < input.size() && (input[end] == '?' || input[end] == '>') ? input[end] : '\0';
    if (marker != '\0') ++end;
    std::vector<int> numbers;
    // -1 means no digit yet, which tells an empty number from a zero: ";5" gives 0 and 5, while
    // "5;" gives just 5.
    int value = -1;
    while (end < input.size() && ((input[end] >= '0' && input[end] <= '9') || input[end] == ';')) {
      if (input[end] == ';') {
        numbers.push_back(value < 0 ? 0 : value);
        value = -1;
      } else {
        value = (value < 0 ? 0 : value * 10) + (input[end] - '0');
        // Capped at each digit, so a long run of digits cannot overflow the int.
        if (value > 99999) value = 99999;
      }
      ++end;
    }
    if (end >= input.size()) {  // unfinished: keep it for the next read
      rest += input.substr(i);
      break;
    }
    if (value >= 0) numbers.push_back(value);
    const char final = input[end];
    if (marker == '?' && final == 'c') {
      answers.attributes = numbers;
      complete = true;
    } else if (marker == '?' && final == 'u') {
      answers.keyboardFlags = numbers.empty() ? 0 : numbers[0];
    } else if (marker == '>' && final == 'c') {
      answers.secondaryAttributes = numbers;
    } else if (marker == '\0' && final == 'R' && numbers.size() == 2 && numbers[1] > 16) {
      answers.column = numbers[1];  // not a key: F3 with modifiers has a small second number
    } else if (marker == '\0' && final == 't' && numbers.size() == 3 && numbers[0] == 6) {
      // The reply has height before width: 6;16;8 is stored as 8, 16.
      answers.cellSize_px = std::pair{numbers[2], numbers[1]};
    } else {
      rest += input.substr(i, end + 1 - i);
    }
    i = end + 1;
  }
  input = std::move(rest);
  return complete;
}

}  // namespace host
