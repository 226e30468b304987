#include "Tessel/Utils/PlistValue.hpp"

#include <charconv>
#include <cmath>

namespace tessel {

PlistValue::PlistValue(std::initializer_list<std::pair<CommentedString, PlistValue>> pairs) : value_(Dictionary{}) {
  for (const auto& [key, value] : pairs) set(key, value);
}

PlistValue PlistValue::makeDictionary(Dictionary pairs) {
  PlistValue result;
  for (auto& [key, value] : pairs) result.set(std::move(key), std::move(value));
  return result;
}

void PlistValue::set(CommentedString key, PlistValue value) {
  auto entries = dictionary();
  if (!entries) return;
  for (auto& entry : *entries) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries->emplace_back(std::move(key), std::move(value));
}

const PlistValue* PlistValue::find(const CommentedString& key) const {
  if (auto entries = dictionary()) {
    for (const auto& entry : *entries) {
      if (entry.first == key) return &entry.second;
    }
  }
  return nullptr;
}

bool PlistValue::operator==(const PlistValue& other) const {
  if (value_.index() != other.value_.index()) return false;
  if (auto entries = dictionary()) {
    const auto& others = *other.dictionary();
    if (entries->size() != others.size()) return false;
    for (const auto& [key, value] : *entries) {
      auto found = other.find(key);
      if (!found || !(*found == value)) return false;
    }
    return true;
  }
  if (auto elements = array()) return *elements == *other.array();
  return *string() == *other.string();
}

namespace {

std::string realText(double number) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  std::string text(buffer, error == std::errc() ? end : buffer);
  // A whole number keeps a fractional part, as a real is described ("5.0", not "5").
  if (std::isfinite(number) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// A value with a textual description, or none (dates and data).
std::optional<PlistValue> convert(const platform::PropertyList& value) {
  using Type = platform::PropertyList::Type;
  switch (value.type()) {
    case Type::string: return PlistValue(*value.string());
    case Type::integer: return PlistValue(value.integerText());
    case Type::real: return PlistValue(realText(*value.real()));
    case Type::boolean: return PlistValue(*value.boolean() ? "YES" : "NO");
    case Type::array: return plistValue(*value.array());
    case Type::dictionary: return plistValue(*value.dictionary());
    case Type::date:
    case Type::data: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

PlistValue plistValue(const platform::PlistDictionary& dictionary) {
  PlistValue::Dictionary entries;
  entries.reserve(dictionary.size());
  for (const auto& [key, value] : dictionary) {
    if (auto converted = convert(value)) entries.emplace_back(CommentedString(key), std::move(*converted));
  }
  PlistValue result;
  *result.dictionary() = std::move(entries);
  return result;
}

PlistValue plistValue(const platform::PlistArray& array) {
  PlistValue::Array elements;
  elements.reserve(array.size());
  for (const auto& value : array) {
    if (auto converted = convert(value)) elements.push_back(std::move(*converted));
  }
  return PlistValue(std::move(elements));
}

}  // namespace tessel
