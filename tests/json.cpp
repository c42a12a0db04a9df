#include "json.h"

#include <cctype>
#include <cstdlib>

#include "pc/codepage437.h"

namespace testing_json {

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Value value() {
    blanks();
    if (at_ >= text_.size()) fail("unexpected end");
    const char c = text_[at_];
    if (c == '{') return object();
    if (c == '[') return array();
    if (c == '"') return Value{string()};
    if (text_.substr(at_, 4) == "true") return at_ += 4, Value{true};
    if (text_.substr(at_, 5) == "false") return at_ += 5, Value{false};
    if (text_.substr(at_, 4) == "null") return at_ += 4, Value{nullptr};
    return number();
  }

  void end() {
    blanks();
    if (at_ != text_.size()) fail("trailing text");
  }

 private:
  [[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error("JSON: " + why + " at " + std::to_string(at_));
  }
  void blanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  void expect(char c) {
    blanks();
    if (at_ >= text_.size() || text_[at_] != c) fail(std::string("expected ") + c);
    ++at_;
  }
  Value object() {
    auto out = std::make_shared<Object>();
    expect('{');
    blanks();
    if (text_[at_] == '}') return ++at_, Value{out};
    while (true) {
      blanks();
      std::string key = string();
      expect(':');
      (*out)[key] = value();
      blanks();
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      expect('}');
      return Value{out};
    }
  }
  Value array() {
    auto out = std::make_shared<Array>();
    expect('[');
    blanks();
    if (text_[at_] == ']') return ++at_, Value{out};
    while (true) {
      out->push_back(value());
      blanks();
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      expect(']');
      return Value{out};
    }
  }
  std::string string() {
    expect('"');
    std::string out;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      c = text_[at_++];
      switch (c) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u':
          pc::appendUtf8(out, static_cast<char32_t>(std::strtoul(std::string(text_.substr(at_, 4)).c_str(), nullptr, 16)));
          at_ += 4;
          break;
        default: out += c;
      }
    }
    expect('"');
    return out;
  }
  Value number() {
    const std::size_t start = at_;
    while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) ||
                                  text_[at_] == '-' || text_[at_] == '.' || text_[at_] == 'e' ||
                                  text_[at_] == 'E' || text_[at_] == '+')) {
      ++at_;
    }
    if (start == at_) fail("bad value");
    return Value{std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr)};
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

Value parse(std::string_view text) {
  Parser parser(text);
  Value v = parser.value();
  parser.end();
  return v;
}

}  // namespace testing_json
