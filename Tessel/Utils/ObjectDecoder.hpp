#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/PropertyList.hpp"
#include "Tessel/Objects/Project/PBXObjectReference.hpp"

namespace tessel {

class ProjectDecodingContext;

// Reads the keys of one entry of a project file's objects table (or a dictionary nested in one)
// by the format's rules: every scalar of the file is text, numbers are decimal texts, Booleans the
// numbers 0 and 1, and every identifier becomes the document's shared reference for it.
// Failures are DecodingError values naming the object and the key.
class ObjectDecoder {
 public:
  ObjectDecoder(const platform::PlistDictionary& entry, std::string identifier, ProjectDecodingContext& context);

  const std::string& identifier() const { return identifier_; }
  ProjectDecodingContext& context() const { return *context_; }
  const platform::PlistDictionary& entry() const { return *entry_; }

  // The raw value under a key; null when absent.
  const platform::PropertyList* value(std::string_view key) const;
  bool contains(std::string_view key) const { return value(key) != nullptr; }

  std::string decodeString(std::string_view key) const;
  std::optional<std::string> decodeStringIfPresent(std::string_view key) const;
  std::vector<std::string> decodeStrings(std::string_view key) const;
  std::optional<std::vector<std::string>> decodeStringsIfPresent(std::string_view key) const;

  // A number written as decimal text (a leading "+" allowed, within 64 bits): none for an empty
  // or non-numeric text and for an absent key; a Boolean gives 1 or 0.
  std::optional<std::uint64_t> decodeIntIfPresent(std::string_view key) const;
  // A Boolean written as the number 0 or 1: none when decodeIntIfPresent gives none; any other
  // number is an error.
  std::optional<bool> decodeIntBoolIfPresent(std::string_view key) const;

  ReferencePtr decodeReference(std::string_view key) const;
  // Null when the key is absent.
  ReferencePtr decodeReferenceIfPresent(std::string_view key) const;
  std::vector<ReferencePtr> decodeReferences(std::string_view key) const;
  std::optional<std::vector<ReferencePtr>> decodeReferencesIfPresent(std::string_view key) const;
  // The shared reference of the document for an identifier.
  ReferencePtr reference(std::string_view identifier) const;

  // Untyped values (build settings, attributes): the tree as read, without dates and data.
  platform::PlistDictionary decodeDictionary(std::string_view key) const;
  std::optional<platform::PlistDictionary> decodeDictionaryIfPresent(std::string_view key) const;
  std::optional<platform::PlistArray> decodeArrayIfPresent(std::string_view key) const;

  // A decoder over a dictionary nested under a key, for the same object.
  ObjectDecoder nested(std::string_view key) const;
  std::optional<ObjectDecoder> nestedIfPresent(std::string_view key) const;
  // A decoder over any dictionary that belongs to the same object (an element of an array).
  ObjectDecoder nested(const platform::PlistDictionary& dictionary) const;

  // The object as messages name it: "<identifier> (<isa>)".
  std::string label() const;

  // The untyped form of a value: dates and data are left out, everything else kept.
  static platform::PlistDictionary untyped(const platform::PlistDictionary& dictionary);
  static platform::PlistArray untyped(const platform::PlistArray& array);

 private:
  const platform::PropertyList& required(std::string_view key) const;
  [[noreturn]] void typeMismatch(std::string_view key, const char* expected, const platform::PropertyList& found) const;
  const std::string& text(std::string_view key, const platform::PropertyList& value) const;
  std::vector<std::string> texts(std::string_view key, const platform::PropertyList& value) const;
  std::vector<ReferencePtr> references(std::string_view key, const platform::PropertyList& value) const;

  const platform::PlistDictionary* entry_;
  std::string identifier_;
  ProjectDecodingContext* context_;
};

}  // namespace tessel
