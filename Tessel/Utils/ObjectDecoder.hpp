#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/PropertyList.hpp"
#include "Platform/PropertyListTree.hpp"
#include "Tessel/Objects/Project/PBXObjectReference.hpp"

namespace tessel {

class ProjectDecodingContext;

// Reads the keys of one entry of a project file's objects table (or a dictionary nested in one)
// by the format's rules: every scalar of the file is text, numbers are decimal texts, Booleans the
// numbers 0 and 1, and every identifier becomes the document's shared reference for it.
// Failures are DecodingError values naming the object and the key.
class ObjectDecoder {
 public:
  using Tree = platform::PropertyListTree;
  using Node = Tree::Node;

  // A decoder over a dictionary node of a tree, which (with the identifier's text) must outlive it.
  ObjectDecoder(const Tree& tree, const Node& entry, std::string_view identifier, ProjectDecodingContext& context);
  // A decoder over a dictionary of its own: it keeps a copy of the dictionary and the identifier.
  ObjectDecoder(const platform::PlistDictionary& entry, std::string_view identifier, ProjectDecodingContext& context);

  std::string_view identifier() const { return identifier_; }
  ProjectDecodingContext& context() const { return *context_; }

  // The raw value under a key; null when absent. Most keys a kind asks for are absent from a given
  // entry: the summary of the entry's keys answers those without a search.
  const Node* find(std::string_view key) const {
    if ((keys_ & keyBit(key)) == 0) return nullptr;
    return tree_->find(*entry_, key);
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }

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
  // The whole entry, untyped.
  platform::PlistDictionary untypedEntry() const { return untyped(*entry_); }

  // A decoder over a dictionary nested under a key, for the same object.
  ObjectDecoder nested(std::string_view key) const;
  std::optional<ObjectDecoder> nestedIfPresent(std::string_view key) const;
  // A decoder over any dictionary that belongs to the same object (an element of an array).
  ObjectDecoder nested(const platform::PlistDictionary& dictionary) const;

  // The object as messages name it: "<identifier> (<isa>)".
  std::string label() const;

 private:
  // What a decoder over its own dictionary holds.
  struct Owned {
    Tree tree;
    std::string identifier;
  };

  // One bit of 64 for a key, by its length and its first and last characters.
  static std::uint64_t keyBit(std::string_view key) {
    const std::uint64_t text = key.empty() ? 0
                                           : static_cast<unsigned char>(key.front()) << 8 |
                                                 static_cast<unsigned char>(key.back());
    return std::uint64_t{1} << ((key.size() << 16 ^ text) * 0x9E3779B97F4A7C15ULL >> 58);
  }
  // Sets `keys_` for the entry.
  void summarizeKeys();

  const Node& required(std::string_view key) const;
  [[noreturn]] void typeMismatch(std::string_view key, const char* expected, const Node& found) const;
  std::string_view text(std::string_view key, const Node& value) const;
  std::vector<std::string> texts(std::string_view key, const Node& value) const;
  std::vector<ReferencePtr> references(std::string_view key, const Node& value) const;
  // The untyped form of a value: dates and data are left out, everything else kept.
  platform::PlistDictionary untyped(const Node& dictionary) const;
  platform::PlistArray untypedArray(const Node& array) const;

  std::shared_ptr<const Owned> owned_;
  const Tree* tree_;
  const Node* entry_;
  std::uint64_t keys_ = ~std::uint64_t{0};  // the bits of the entry's keys
  std::string_view identifier_;
  ProjectDecodingContext* context_;
};

}  // namespace tessel
