/*
 * Reads typed values out of one dictionary of a property-list tree, either borrowing the caller's
 * tree or owning a copy held through a shared pointer that copies of the decoder share. Both
 * constructors, and `nested`, end by calling `summarizeKeys`, which fills the 64-bit key summary
 * that `find` checks before it searches. Each typed reader goes through `find` or `required`, then
 * `text`, `texts` or `references`, and reports a wrong shape through `typeMismatch`, which always
 * throws. Identifiers become references through the context's repository. Untyped copies rebuild
 * the tree without dates and data.
 */
#include "Tessel/Utils/ObjectDecoder.hpp"

#include <cmath>
#include <limits>

#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Utils/ProjectDecodingContext.hpp"

namespace tessel {

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PropertyList;

namespace {

// Unsigned decimal text, an optional leading "+", nothing else, within 64 bits.
std::optional<std::uint64_t> parseUnsigned(std::string_view text) {
  // A lone "+" is stripped to an empty text and so gives none.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    auto digit = static_cast<std::uint64_t>(c - '0');
    // result * 10 + digit stays within the maximum exactly when result is at most (max - digit) /
    // 10. With result 1844674407370955161, digit 5 passes and reaches the maximum; digit 6 meets a
    // bound of 1844674407370955160 and gives none.
    if (result > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    result = result * 10 + digit;
  }
  return result;
}

}  // namespace

// Until `summarizeKeys` runs, `keys_` keeps its all-ones default, so `find` always searches.
ObjectDecoder::ObjectDecoder(const Tree& tree, const Node& entry, std::string_view identifier,
                             ProjectDecodingContext& context)
    : tree_(&tree), entry_(&entry), identifier_(identifier), context_(&context) {
  summarizeKeys();
}

// `owned_` is declared before `tree_`, `entry_` and `identifier_`, so it is built first and those
// pointers can point into it.
ObjectDecoder::ObjectDecoder(const PlistDictionary& entry, std::string_view identifier, ProjectDecodingContext& context)
    : owned_(std::make_shared<const Owned>(Owned{Tree::of(PropertyList(entry)), std::string(identifier)})),
      tree_(&owned_->tree),
      entry_(&owned_->tree.root()),
      identifier_(owned_->identifier),
      context_(&context) {
  summarizeKeys();
}

void ObjectDecoder::summarizeKeys() {
  // Anything but a dictionary has no keys; `find` then finds nothing, as the tree's own search would.
  keys_ = 0;
  if (entry_->type != PropertyList::Type::dictionary) return;
  // Every key's bit is set, so `find` never misses a present key; two keys may share a bit, which
  // only costs a search that finds nothing.
  for (const auto& link : tree_->members(*entry_)) keys_ |= keyBit(link.key());
}

std::string ObjectDecoder::label() const {
  std::string result(identifier_);
  // An `isa` that is not a string is left out of the label rather than reported.
  if (auto isa = find("isa"); isa && isa->type == PropertyList::Type::string) {
    result.append(" (").append(isa->text).append(")");
  }
  return result;
}

const ObjectDecoder::Node& ObjectDecoder::required(std::string_view key) const {
  if (auto found = find(key)) return *found;
  throw DecodingError::keyNotFound(label(), std::string(key));
}

void ObjectDecoder::typeMismatch(std::string_view key, const char* expected, const Node& found) const {
  throw DecodingError::typeMismatch(label(), std::string(key), expected, platform::typeName(found.type));
}

std::string_view ObjectDecoder::text(std::string_view key, const Node& value) const {
  if (value.type == PropertyList::Type::string) return value.text;
  // No return is needed: `typeMismatch` never returns.
  typeMismatch(key, "a string", value);
}

std::vector<std::string> ObjectDecoder::texts(std::string_view key, const Node& value) const {
  if (value.type != PropertyList::Type::array) typeMismatch(key, "an array of strings", value);
  std::vector<std::string> result;
  result.reserve(value.count);
  // The first element that is not a string throws, naming the array's key.
  for (const auto& link : tree_->members(value)) result.emplace_back(text(key, tree_->node(link.node)));
  return result;
}

std::vector<ReferencePtr> ObjectDecoder::references(std::string_view key, const Node& value) const {
  if (value.type != PropertyList::Type::array) typeMismatch(key, "an array of identifiers", value);
  std::vector<ReferencePtr> result;
  result.reserve(value.count);
  // Each element must be an identifier text; each becomes the shared reference for it.
  for (const auto& link : tree_->members(value)) result.push_back(reference(text(key, tree_->node(link.node))));
  return result;
}

std::string ObjectDecoder::decodeString(std::string_view key) const { return std::string(text(key, required(key))); }

std::optional<std::string> ObjectDecoder::decodeStringIfPresent(std::string_view key) const {
  if (auto found = find(key)) return std::string(text(key, *found));
  return std::nullopt;
}

std::vector<std::string> ObjectDecoder::decodeStrings(std::string_view key) const {
  return texts(key, required(key));
}

std::optional<std::vector<std::string>> ObjectDecoder::decodeStringsIfPresent(std::string_view key) const {
  if (auto found = find(key)) return texts(key, *found);
  return std::nullopt;
}

std::optional<std::uint64_t> ObjectDecoder::decodeIntIfPresent(std::string_view key) const {
  auto found = find(key);
  if (!found) return std::nullopt;
  switch (found->type) {
    case PropertyList::Type::string:
      // Text that is not a number gives none, so it reads as an absent key rather than an error.
      return parseUnsigned(found->text);
    case PropertyList::Type::boolean:
      // A Boolean's value is held in `integer`; any nonzero counts as 1.
      return found->integer != 0 ? 1 : 0;
    case PropertyList::Type::integer:
      // A value flagged `largeInteger` is read from `unsignedInteger`; otherwise a negative
      // `integer` falls through to the error.
      if (found->largeInteger) return found->unsignedInteger;
      if (found->integer >= 0) return static_cast<std::uint64_t>(found->integer);
      break;
    case PropertyList::Type::real: {
      double number = found->real;
      // 18446744073709551616.0 is 2 to the 64th, excluded because the cast could not hold it; the
      // floor test turns away 3.5, and NaN fails every comparison.
      if (number >= 0 && number < 18446744073709551616.0 && std::floor(number) == number) {
        return static_cast<std::uint64_t>(number);
      }
      break;
    }
    default:
      break;
  }
  // Reached for negative, fractional or too-large numbers and for any other type.
  typeMismatch(key, "an unsigned integer", *found);
}

std::optional<bool> ObjectDecoder::decodeIntBoolIfPresent(std::string_view key) const {
  auto number = decodeIntIfPresent(key);
  if (!number) return std::nullopt;
  if (*number == 0) return false;
  if (*number == 1) return true;
  // For example a stored "2" decodes as the number 2 and ends here.
  throw DecodingError::dataCorrupted(label(), std::string(key),
                                     "Expected to decode Bool but found a number that is not 0 or 1");
}

ReferencePtr ObjectDecoder::reference(std::string_view identifier) const {
  // The repository returns one shared reference per identifier, creating it on first use.
  return context_->objectReferenceRepository().getOrCreate(identifier, context_->objects());
}

ReferencePtr ObjectDecoder::decodeReference(std::string_view key) const {
  return reference(text(key, required(key)));
}

ReferencePtr ObjectDecoder::decodeReferenceIfPresent(std::string_view key) const {
  if (auto found = find(key)) return reference(text(key, *found));
  return nullptr;
}

std::vector<ReferencePtr> ObjectDecoder::decodeReferences(std::string_view key) const {
  return references(key, required(key));
}

std::optional<std::vector<ReferencePtr>> ObjectDecoder::decodeReferencesIfPresent(std::string_view key) const {
  if (auto found = find(key)) return references(key, *found);
  return std::nullopt;
}

PlistDictionary ObjectDecoder::decodeDictionary(std::string_view key) const {
  const auto& found = required(key);
  // The caller gets a copy built by `untyped`, so it does not depend on the tree.
  if (found.type == PropertyList::Type::dictionary) return untyped(found);
  typeMismatch(key, "a dictionary", found);
}

std::optional<PlistDictionary> ObjectDecoder::decodeDictionaryIfPresent(std::string_view key) const {
  if (!contains(key)) return std::nullopt;
  return decodeDictionary(key);
}

std::optional<PlistArray> ObjectDecoder::decodeArrayIfPresent(std::string_view key) const {
  auto found = find(key);
  if (!found) return std::nullopt;
  if (found->type == PropertyList::Type::array) return untypedArray(*found);
  typeMismatch(key, "an array", *found);
}

ObjectDecoder ObjectDecoder::nested(std::string_view key) const {
  const auto& found = required(key);
  if (found.type != PropertyList::Type::dictionary) typeMismatch(key, "a dictionary", found);
  // The copy shares `owned_`, the tree, the identifier and the context; only the entry changes.
  ObjectDecoder result = *this;
  result.entry_ = &found;
  // Without this, `keys_` would still summarize the outer entry and `find` could miss keys of the
  // nested one.
  result.summarizeKeys();
  return result;
}

std::optional<ObjectDecoder> ObjectDecoder::nestedIfPresent(std::string_view key) const {
  if (!contains(key)) return std::nullopt;
  return nested(key);
}

ObjectDecoder ObjectDecoder::nested(const PlistDictionary& dictionary) const {
  // A decoder of its own over a copy of the dictionary; it keeps this decoder's identifier and
  // context.
  return ObjectDecoder(dictionary, identifier_, *context_);
}

namespace {

bool keptInUntyped(PropertyList::Type type) {
  return type != PropertyList::Type::date && type != PropertyList::Type::data;
}

}  // namespace

PlistDictionary ObjectDecoder::untyped(const Node& dictionary) const {
  PlistDictionary result;
  result.reserve(dictionary.count);
  for (const auto& link : tree_->members(dictionary)) {
    const Node& value = tree_->node(link.node);
    // Skipped members make the result shorter than the reserved count.
    if (!keptInUntyped(value.type)) continue;
    if (value.type == PropertyList::Type::dictionary) {
      // Nested dictionaries and arrays are rebuilt recursively, dropping dates and data at every
      // depth.
      result.emplace_back(std::string(link.key()), untyped(value));
    } else if (value.type == PropertyList::Type::array) {
      result.emplace_back(std::string(link.key()), untypedArray(value));
    } else {
      result.emplace_back(std::string(link.key()), tree_->value(value));
    }
  }
  return result;
}

PlistArray ObjectDecoder::untypedArray(const Node& array) const {
  PlistArray result;
  result.reserve(array.count);
  for (const auto& link : tree_->members(array)) {
    const Node& value = tree_->node(link.node);
    if (!keptInUntyped(value.type)) continue;
    if (value.type == PropertyList::Type::dictionary) {
      result.emplace_back(untyped(value));
    } else if (value.type == PropertyList::Type::array) {
      result.emplace_back(untypedArray(value));
    } else {
      result.push_back(tree_->value(value));
    }
  }
  return result;
}

}  // namespace tessel
