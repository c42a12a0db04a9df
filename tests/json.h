#pragma once

// The script host's trace as the tests read it: each line parsed by a strict
// JSON parser, so that a line that is not JSON fails the test that reads it.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace testing_json {

struct Value;
using Object = std::map<std::string, Value>;
using Array = std::vector<Value>;

struct Value {
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
               std::shared_ptr<Object>>
      data;

  bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(data); }
  const Object& object() const { return *std::get<std::shared_ptr<Object>>(data); }
  const Array& array() const { return *std::get<std::shared_ptr<Array>>(data); }
  const std::string& str() const { return std::get<std::string>(data); }
  double number() const { return std::get<double>(data); }
  bool boolean() const { return std::get<bool>(data); }
  bool has(const std::string& key) const { return isObject() && object().count(key) != 0; }
  const Value& operator[](const std::string& key) const {
    const auto it = object().find(key);
    if (it == object().end()) throw std::runtime_error("no key " + key);
    return it->second;
  }
  const Value& operator[](std::size_t index) const { return array().at(index); }
};

Value parse(std::string_view text);

}  // namespace testing_json
