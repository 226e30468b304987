#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/PropertyList.hpp"
#include "Tessel/Utils/CommentedString.hpp"

namespace tessel {

class PBXProj;

// The value tree an object hands to the project-file writer: a commented text, an array, or a
// dictionary from commented texts to values. There are no numbers or Booleans: each kind writes
// those as texts.
class PlistValue {
 public:
  using Array = std::vector<PlistValue>;
  // Keys occur once; the writer orders them.
  using Dictionary = std::vector<std::pair<CommentedString, PlistValue>>;

  PlistValue() : value_(Dictionary{}) {}
  PlistValue(CommentedString string) : value_(std::move(string)) {}
  PlistValue(std::string string) : value_(CommentedString(std::move(string))) {}
  PlistValue(const char* string) : value_(CommentedString(string)) {}
  PlistValue(Array array) : value_(std::move(array)) {}
  // Pairs are inserted in turn: a key given twice keeps its last value.
  PlistValue(std::initializer_list<std::pair<CommentedString, PlistValue>> pairs);
  static PlistValue makeDictionary(Dictionary pairs);

  const CommentedString* string() const { return std::get_if<CommentedString>(&value_); }
  const Array* array() const { return std::get_if<Array>(&value_); }
  const Dictionary* dictionary() const { return std::get_if<Dictionary>(&value_); }
  Array* array() { return std::get_if<Array>(&value_); }
  Dictionary* dictionary() { return std::get_if<Dictionary>(&value_); }

  // Sets a key of a dictionary value, replacing the value of an equal key.
  void set(CommentedString key, PlistValue value);
  // The value under an equal key of a dictionary value; null when absent or not a dictionary.
  const PlistValue* find(const CommentedString& key) const;

  // Dictionaries compare as sets of pairs, arrays element by element.
  bool operator==(const PlistValue& other) const;

 private:
  std::variant<CommentedString, Array, Dictionary> value_;
};

// Untyped values (build settings, attributes) as property-list values: texts stay texts, numbers
// become decimal texts, Booleans "YES" or "NO"; dates and data are left out.
PlistValue plistValue(const platform::PlistDictionary& dictionary);
PlistValue plistValue(const platform::PlistArray& array);

// What every object kind with an entry in the project file implements: its entry's key (the
// identifier with a comment) and its dictionary value, "isa" included.
class PlistSerializable {
 public:
  virtual ~PlistSerializable() = default;
  virtual std::pair<CommentedString, PlistValue> plistKeyAndValue(const PBXProj& proj,
                                                                  const std::string& reference) const = 0;
  virtual bool multiline() const { return true; }
};

}  // namespace tessel
