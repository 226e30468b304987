#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class PropertyList;

using PlistArray = std::vector<PropertyList>;
// Keys in the order the document gives them; a key occurs once.
using PlistDictionary = std::vector<std::pair<std::string, PropertyList>>;
using PlistData = std::vector<std::uint8_t>;

// A date as seconds since 2001-01-01T00:00:00Z, the property-list epoch.
struct PlistDate {
  double secondsSinceReferenceDate = 0;
  bool operator==(const PlistDate&) const = default;
};

// One value of a property list, whatever form the document had (old-style text, XML, binary).
// Old-style text gives only strings, data, arrays and dictionaries.
class PropertyList {
 public:
  enum class Type : std::uint8_t { string, integer, real, boolean, date, data, array, dictionary };
  // Integers are signed 64-bit values; only those above that range, up to 2^64 - 1, are held
  // unsigned (the last alternative), so that each integer has one form.
  using Value = std::variant<std::string, std::int64_t, double, bool, PlistDate, PlistData, PlistArray,
                             PlistDictionary, std::uint64_t>;

  PropertyList() = default;
  PropertyList(std::string text) : value_(std::move(text)) {}
  PropertyList(const char* text) : value_(std::string(text)) {}
  PropertyList(std::int64_t number) : value_(number) {}
  PropertyList(int number) : value_(std::int64_t{number}) {}
  PropertyList(std::uint64_t number);
  PropertyList(double number) : value_(number) {}
  PropertyList(bool flag) : value_(flag) {}
  PropertyList(PlistDate date) : value_(date) {}
  PropertyList(PlistData data) : value_(std::move(data)) {}
  PropertyList(PlistArray array) : value_(std::move(array)) {}
  PropertyList(PlistDictionary dictionary) : value_(std::move(dictionary)) {}

  Type type() const {
    return std::holds_alternative<std::uint64_t>(value_) ? Type::integer : static_cast<Type>(value_.index());
  }
  const Value& value() const { return value_; }
  Value& value() { return value_; }

  const std::string* string() const { return std::get_if<std::string>(&value_); }
  // An integer within the signed 64-bit range; null for any other value.
  const std::int64_t* integer() const { return std::get_if<std::int64_t>(&value_); }
  // An integer above the signed 64-bit range; null for any other value.
  const std::uint64_t* largeInteger() const { return std::get_if<std::uint64_t>(&value_); }
  // The decimal text of an integer of either range; empty for any other value.
  std::string integerText() const;
  const double* real() const { return std::get_if<double>(&value_); }
  const bool* boolean() const { return std::get_if<bool>(&value_); }
  const PlistDate* date() const { return std::get_if<PlistDate>(&value_); }
  const PlistData* data() const { return std::get_if<PlistData>(&value_); }
  const PlistArray* array() const { return std::get_if<PlistArray>(&value_); }
  const PlistDictionary* dictionary() const { return std::get_if<PlistDictionary>(&value_); }
  PlistArray* array() { return std::get_if<PlistArray>(&value_); }
  PlistDictionary* dictionary() { return std::get_if<PlistDictionary>(&value_); }

  // The value under a key of a dictionary; null when this is no dictionary or has no such key.
  const PropertyList* find(std::string_view key) const;

  // Property-list equality: dictionaries compare as sets of entries (key order does not matter),
  // arrays element by element, integers and reals by numeric value.
  bool operator==(const PropertyList& other) const;

 private:
  Value value_;
};

// The name of a type, for messages ("string", "dictionary", ...).
const char* typeName(PropertyList::Type type);

}  // namespace platform
