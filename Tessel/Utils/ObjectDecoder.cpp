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
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    auto digit = static_cast<std::uint64_t>(c - '0');
    if (result > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    result = result * 10 + digit;
  }
  return result;
}

}  // namespace

ObjectDecoder::ObjectDecoder(const PlistDictionary& entry, std::string identifier, ProjectDecodingContext& context)
    : entry_(&entry), identifier_(std::move(identifier)), context_(&context) {}

std::string ObjectDecoder::label() const {
  std::string result = identifier_;
  for (const auto& [key, value] : *entry_) {
    if (key == "isa" && value.string()) return result + " (" + *value.string() + ")";
  }
  return result;
}

const PropertyList* ObjectDecoder::value(std::string_view key) const {
  for (const auto& [name, value] : *entry_) {
    if (name == key) return &value;
  }
  return nullptr;
}

const PropertyList& ObjectDecoder::required(std::string_view key) const {
  if (auto found = value(key)) return *found;
  throw DecodingError::keyNotFound(label(), std::string(key));
}

void ObjectDecoder::typeMismatch(std::string_view key, const char* expected, const PropertyList& found) const {
  throw DecodingError::typeMismatch(label(), std::string(key), expected, platform::typeName(found.type()));
}

const std::string& ObjectDecoder::text(std::string_view key, const PropertyList& value) const {
  if (auto string = value.string()) return *string;
  typeMismatch(key, "a string", value);
}

std::vector<std::string> ObjectDecoder::texts(std::string_view key, const PropertyList& value) const {
  auto array = value.array();
  if (!array) typeMismatch(key, "an array of strings", value);
  std::vector<std::string> result;
  result.reserve(array->size());
  for (const auto& element : *array) result.push_back(text(key, element));
  return result;
}

std::vector<ReferencePtr> ObjectDecoder::references(std::string_view key, const PropertyList& value) const {
  auto array = value.array();
  if (!array) typeMismatch(key, "an array of identifiers", value);
  std::vector<ReferencePtr> result;
  result.reserve(array->size());
  for (const auto& element : *array) result.push_back(reference(text(key, element)));
  return result;
}

std::string ObjectDecoder::decodeString(std::string_view key) const { return text(key, required(key)); }

std::optional<std::string> ObjectDecoder::decodeStringIfPresent(std::string_view key) const {
  if (auto found = value(key)) return text(key, *found);
  return std::nullopt;
}

std::vector<std::string> ObjectDecoder::decodeStrings(std::string_view key) const {
  return texts(key, required(key));
}

std::optional<std::vector<std::string>> ObjectDecoder::decodeStringsIfPresent(std::string_view key) const {
  if (auto found = value(key)) return texts(key, *found);
  return std::nullopt;
}

std::optional<std::uint64_t> ObjectDecoder::decodeIntIfPresent(std::string_view key) const {
  auto found = value(key);
  if (!found) return std::nullopt;
  switch (found->type()) {
    case PropertyList::Type::string:
      return parseUnsigned(*found->string());
    case PropertyList::Type::boolean:
      return *found->boolean() ? 1 : 0;
    case PropertyList::Type::integer:
      if (auto large = found->largeInteger()) return *large;
      if (*found->integer() >= 0) return static_cast<std::uint64_t>(*found->integer());
      break;
    case PropertyList::Type::real: {
      double number = *found->real();
      if (number >= 0 && number < 18446744073709551616.0 && std::floor(number) == number) {
        return static_cast<std::uint64_t>(number);
      }
      break;
    }
    default:
      break;
  }
  typeMismatch(key, "an unsigned integer", *found);
}

std::optional<bool> ObjectDecoder::decodeIntBoolIfPresent(std::string_view key) const {
  auto number = decodeIntIfPresent(key);
  if (!number) return std::nullopt;
  if (*number == 0) return false;
  if (*number == 1) return true;
  throw DecodingError::dataCorrupted(label(), std::string(key),
                                     "Expected to decode Bool but found a number that is not 0 or 1");
}

ReferencePtr ObjectDecoder::reference(std::string_view identifier) const {
  return context_->objectReferenceRepository().getOrCreate(identifier, context_->objects());
}

ReferencePtr ObjectDecoder::decodeReference(std::string_view key) const {
  return reference(text(key, required(key)));
}

ReferencePtr ObjectDecoder::decodeReferenceIfPresent(std::string_view key) const {
  if (auto found = value(key)) return reference(text(key, *found));
  return nullptr;
}

std::vector<ReferencePtr> ObjectDecoder::decodeReferences(std::string_view key) const {
  return references(key, required(key));
}

std::optional<std::vector<ReferencePtr>> ObjectDecoder::decodeReferencesIfPresent(std::string_view key) const {
  if (auto found = value(key)) return references(key, *found);
  return std::nullopt;
}

PlistDictionary ObjectDecoder::decodeDictionary(std::string_view key) const {
  const auto& found = required(key);
  if (auto dictionary = found.dictionary()) return untyped(*dictionary);
  typeMismatch(key, "a dictionary", found);
}

std::optional<PlistDictionary> ObjectDecoder::decodeDictionaryIfPresent(std::string_view key) const {
  if (!contains(key)) return std::nullopt;
  return decodeDictionary(key);
}

std::optional<PlistArray> ObjectDecoder::decodeArrayIfPresent(std::string_view key) const {
  auto found = value(key);
  if (!found) return std::nullopt;
  if (auto array = found->array()) return untyped(*array);
  typeMismatch(key, "an array", *found);
}

ObjectDecoder ObjectDecoder::nested(std::string_view key) const {
  const auto& found = required(key);
  if (auto dictionary = found.dictionary()) return nested(*dictionary);
  typeMismatch(key, "a dictionary", found);
}

std::optional<ObjectDecoder> ObjectDecoder::nestedIfPresent(std::string_view key) const {
  if (!contains(key)) return std::nullopt;
  return nested(key);
}

ObjectDecoder ObjectDecoder::nested(const PlistDictionary& dictionary) const {
  ObjectDecoder result(dictionary, identifier_, *context_);
  return result;
}

namespace {

bool keptInUntyped(const PropertyList& value) {
  return value.type() != PropertyList::Type::date && value.type() != PropertyList::Type::data;
}

}  // namespace

PlistDictionary ObjectDecoder::untyped(const PlistDictionary& dictionary) {
  PlistDictionary result;
  result.reserve(dictionary.size());
  for (const auto& [key, value] : dictionary) {
    if (!keptInUntyped(value)) continue;
    if (auto inner = value.dictionary()) {
      result.emplace_back(key, untyped(*inner));
    } else if (auto array = value.array()) {
      result.emplace_back(key, untyped(*array));
    } else {
      result.emplace_back(key, value);
    }
  }
  return result;
}

PlistArray ObjectDecoder::untyped(const PlistArray& array) {
  PlistArray result;
  result.reserve(array.size());
  for (const auto& value : array) {
    if (!keptInUntyped(value)) continue;
    if (auto inner = value.dictionary()) {
      result.emplace_back(untyped(*inner));
    } else if (auto elements = value.array()) {
      result.emplace_back(untyped(*elements));
    } else {
      result.push_back(value);
    }
  }
  return result;
}

}  // namespace tessel
