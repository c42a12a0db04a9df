/*
 * Turns JSON text into the Value tree of json.h: nlohmann's strict parser reads the whole text
 * first, then convert copies its tree node by node, so callers never handle an nlohmann type.
 */
#include "json.h"

#include <nlohmann/json.hpp>

namespace testing_json {

namespace {

Value convert(const nlohmann::json& json) {
  switch (json.type()) {
    case nlohmann::json::value_t::null:
      return Value{nullptr};
    case nlohmann::json::value_t::boolean:
      return Value{json.get<bool>()};
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      // All three number kinds become double, so an integer beyond 2 to the 53rd may lose its last
      // digits.
      return Value{json.get<double>()};
    case nlohmann::json::value_t::string:
      return Value{json.get<std::string>()};
    case nlohmann::json::value_t::array: {
      auto out = std::make_shared<Array>();
      for (const auto& element : json) out->push_back(convert(element));
      return Value{out};
    }
    case nlohmann::json::value_t::object: {
      auto out = std::make_shared<Object>();
      for (const auto& [key, element] : json.items()) (*out)[key] = convert(element);
      return Value{out};
    }
    case nlohmann::json::value_t::binary:
    case nlohmann::json::value_t::discarded:
      break;
  }
  throw std::runtime_error("JSON: a value of no JSON type");
}

}  // namespace

Value parse(std::string_view text) {
  try {
    return convert(nlohmann::json::parse(text));
  } catch (const nlohmann::json::parse_error& error) {
    // Quotes at most the first 200 bytes, which keeps the message short for a long trace line.
    throw std::runtime_error(std::string("JSON: ") + error.what() + " in " + std::string(text.substr(0, 200)));
  }
}

}  // namespace testing_json
