/*
 * Builds, queries and compares the PlistValue tree, and turns object descriptions and untyped
 * property lists into it. TreeFields is the PlistFields that gathers each described key into one
 * dictionary value; plistKeyAndValue runs an object's plistFields into it and pairs the result
 * with the reference text, commented by appendKeyCommentIn. Untyped values go through convert and
 * untypedText, which turn scalars into texts and drop dates and data, also inside nested arrays
 * and dictionaries.
 */
#include "Tessel/Utils/PlistValue.hpp"

#include <charconv>
#include <cmath>

namespace tessel {

PlistValue::PlistValue(std::initializer_list<std::pair<CommentedString, PlistValue>> pairs) : value_(Dictionary{}) {
  for (const auto& [key, value] : pairs) set(key, value);
}

// Goes through set rather than taking the vector whole, so repeated keys collapse: pairs a=1, b=2,
// a=3 give two entries, a=3 in first place, then b=2.
PlistValue PlistValue::makeDictionary(Dictionary pairs) {
  PlistValue result;
  for (auto& [key, value] : pairs) result.set(std::move(key), std::move(value));
  return result;
}

// A linear scan, so building a dictionary of n keys costs about n²/2 key comparisons; a replaced
// key keeps its place. On an array or string value the call does nothing.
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

// Values holding different alternatives are never equal. For dictionaries, equal sizes plus every
// key of this one found in the other with an equal value suffice, because set keeps keys unique,
// so entry order does not matter.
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
  // Arrays compare in order; what is left is a string on both sides.
  if (auto elements = array()) return *elements == *other.array();
  return *string() == *other.string();
}

namespace {

// to_chars writes the shortest text that reads back as the same double: 5.0 gives "5", made "5.0"
// below, while 2.5 and 1e+20 already show they are reals and stay as they are.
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
  // Nested arrays and dictionaries are converted recursively, so a date deep inside one is dropped
  // there too.
  if (auto array = value.array()) return plistValue(*array);
  if (auto dictionary = value.dictionary()) return plistValue(*dictionary);
  if (auto text = untypedText(value)) return PlistValue(std::move(*text));
  return std::nullopt;
}

// The tree form of the fields: what plistKeyAndValue returns.
class TreeFields final : public PlistFields {
 public:
  void text(std::string_view key, std::string_view value) override { set(key, PlistValue(std::string(value))); }
  void identifier(std::string_view key, std::string_view identifier,
                  std::optional<std::string_view> comment) override {
    set(key, PlistValue(CommentedString(std::string(identifier),
                                        comment ? std::optional<std::string>(*comment) : std::nullopt)));
  }
  void texts(std::string_view key, const std::vector<std::string>& values) override {
    set(key, PlistValue(PlistValue::Array(values.begin(), values.end())));
  }
  // Each reference gets a fresh comment text; when commentOf returns false the element carries no
  // comment rather than an empty one.
  void identifiers(std::string_view key, const std::vector<ReferencePtr>& references,
                   const CommentOf& commentOf) override {
    PlistValue::Array elements;
    elements.reserve(references.size());
    for (const auto& reference : references) {
      if (!reference) continue;
      std::string comment;
      const bool commented = commentOf(*reference, comment);
      elements.emplace_back(CommentedString(std::string(reference->value()),
                                            commented ? std::optional<std::string>(std::move(comment)) : std::nullopt));
    }
    set(key, PlistValue(std::move(elements)));
  }
  void untyped(std::string_view key, const platform::PlistDictionary& dictionary) override {
    set(key, plistValue(dictionary));
  }
  void value(std::string_view key, const PlistValue& value) override { set(key, value); }

  // Starts as an empty dictionary, so an object that describes no fields yields an empty
  // dictionary.
  PlistValue result;

 private:
  void set(std::string_view key, PlistValue value) { result.set(CommentedString(key), std::move(value)); }
};

}  // namespace

// Booleans become "YES" or "NO" here, unlike PlistFields::flag, which writes "1" and "0".
std::optional<std::string> untypedText(const platform::PropertyList& value) {
  using Type = platform::PropertyList::Type;
  switch (value.type()) {
    case Type::string: return *value.string();
    case Type::integer: return value.integerText();
    case Type::real: return realText(*value.real());
    case Type::boolean: return std::string(*value.boolean() ? "YES" : "NO");
    default: return std::nullopt;
  }
}

// 24 characters hold the 20 digits of the largest 64-bit value, so to_chars has room for any
// input.
void PlistFields::number(std::string_view key, std::uint64_t value) {
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  text(key, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

bool PlistSerializable::appendKeyComment(std::string& out) const {
  auto comment = keyComment();
  if (!comment) return false;
  out += *comment;
  return true;
}

bool PlistSerializable::appendKeyCommentIn(const PBXProj&, std::string& out) const { return appendKeyComment(out); }

std::pair<CommentedString, PlistValue> PlistSerializable::plistKeyAndValue(const PBXProj& proj,
                                                                           const std::string& reference) const {
  // Fields are collected first, then the comment; the key text is the given reference, not
  // anything the fields name.
  TreeFields fields;
  plistFields(fields, proj);
  std::string comment;
  bool commented = appendKeyCommentIn(proj, comment);
  return {CommentedString(reference, commented ? std::optional<std::string>(std::move(comment)) : std::nullopt),
          std::move(fields.result)};
}

// Values convert cannot describe are left out: a dictionary holding a text, a number and a date
// gives two entries. The entries are moved in whole rather than through set, so no keys are
// compared.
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

// As for dictionaries, undescribable elements are dropped and later ones move up: [a, date, b]
// becomes [a, b].
PlistValue plistValue(const platform::PlistArray& array) {
  PlistValue::Array elements;
  elements.reserve(array.size());
  for (const auto& value : array) {
    if (auto converted = convert(value)) elements.push_back(std::move(*converted));
  }
  return PlistValue(std::move(elements));
}

}  // namespace tessel
