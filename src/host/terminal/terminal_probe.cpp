#include "host/terminal/terminal_probe.h"

namespace host {

std::string probeQuery(const ProbeQuestions& questions) {
  std::string out;
  if (questions.doubleWidth) out += "\x1B[1;1H\x1B#6\x1B[1;60H\x1B[6n\x1B#5";
  if (questions.cellSize) out += "\x1B[16t";
  out += "\x1B[c";
  return out;
}

bool takeProbeAnswers(std::string& input, ProbeAnswers& answers) {
  bool complete = false;
  std::string rest;
  std::size_t i = 0;
  while (i < input.size()) {
    if (input[i] != '\x1B' || i + 1 >= input.size() || input[i + 1] != '[') {
      rest += input[i++];
      continue;
    }
    std::size_t end = i + 2;
    const bool isPrivate = end < input.size() && input[end] == '?';
    if (isPrivate) ++end;
    std::vector<int> numbers;
    int value = -1;
    while (end < input.size() && ((input[end] >= '0' && input[end] <= '9') || input[end] == ';')) {
      if (input[end] == ';') {
        numbers.push_back(value < 0 ? 0 : value);
        value = -1;
      } else {
        value = (value < 0 ? 0 : value * 10) + (input[end] - '0');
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
    if (isPrivate && final == 'c') {
      answers.attributes = numbers;
      complete = true;
    } else if (!isPrivate && final == 'R' && numbers.size() == 2 && numbers[1] > 16) {
      answers.column = numbers[1];  // not a key: F3 with modifiers has a small second number
    } else if (!isPrivate && final == 't' && numbers.size() == 3 && numbers[0] == 6) {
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
