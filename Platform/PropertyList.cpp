/*
 * Holds the out-of-line parts of PropertyList: the constructor that stores an unsigned integer in
 * one canonical form, decimal text for either integer form, key lookup in dictionaries,
 * property-list equality and the type names used in messages.
 */
#include "Platform/PropertyList.hpp"

#include <limits>
#include <optional>

namespace platform {

PropertyList::PropertyList(std::uint64_t number) {
  // Example: 2^63 - 1 is stored as int64_t, while 2^63 stays uint64_t.
  if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    value_ = static_cast<std::int64_t>(number);
  } else {
    value_ = number;
  }
}

std::string PropertyList::integerText() const {
  if (auto number = integer()) return std::to_string(*number);
  if (auto number = largeInteger()) return std::to_string(*number);
  return {};
}

const PropertyList* PropertyList::find(std::string_view key) const {
  if (auto entries = dictionary()) {
    // Returns the first match; keys are meant to occur once, so that is the only match.
    for (const auto& [name, value] : *entries) {
      if (name == key) return &value;
    }
  }
  return nullptr;
}

bool PropertyList::operator==(const PropertyList& other) const {
  auto numeric = [](const PropertyList& value) -> std::optional<double> {
    if (auto number = value.integer()) return static_cast<double>(*number);
    if (auto number = value.largeInteger()) return static_cast<double>(*number);
    if (auto number = value.real()) return *number;
    return std::nullopt;
  };
  // type() reports integer for both integer forms, so only integer against real comes here; 1 and
  // 1.0 compare equal.
  if (type() != other.type()) {
    auto mine = numeric(*this);
    auto theirs = numeric(other);
    return mine && theirs && *mine == *theirs;
  }
  if (auto entries = dictionary()) {
    const auto& others = *other.dictionary();
    if (entries->size() != others.size()) return false;
    // Equal sizes and a match for every key of this side prove equality, since keys are unique.
    for (const auto& [key, value] : *entries) {
      auto found = other.find(key);
      if (!found || !(*found == value)) return false;
    }
    return true;
  }
  // Arrays compare through this operator element by element; two integer forms never hold the same
  // number.
  return value_ == other.value_;
}

const char* typeName(PropertyList::Type type) {
  switch (type) {
    case PropertyList::Type::string: return "string";
    case PropertyList::Type::integer: return "integer";
    case PropertyList::Type::real: return "real";
    case PropertyList::Type::boolean: return "boolean";
    case PropertyList::Type::date: return "date";
    case PropertyList::Type::data: return "data";
    case PropertyList::Type::array: return "array";
    case PropertyList::Type::dictionary: return "dictionary";
  }
  return "value";
}

}  // namespace platform
