#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/PropertyList.hpp"
#include "Tessel/Objects/Project/PBXObjectReference.hpp"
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

// The text an untyped scalar is written as: texts as they are, numbers in decimal, Booleans "YES"
// or "NO"; none for dates, data, arrays and dictionaries.
std::optional<std::string> untypedText(const platform::PropertyList& value);

// The keys and values of one entry of the objects table, as an object kind describes them. The one
// description both builds the entry's value tree (`plistKeyAndValue`) and renders the entry's text
// straight into the written file, so the two cannot differ. A key given twice keeps its last value.
class PlistFields {
 public:
  // Appends the comment of one listed reference to the text it is given and returns true, or
  // returns false, appending nothing, when the reference has none. The writer appends comments
  // straight into its output, without a text of its own for each.
  class CommentOf {
   public:
    template <class Function>
      requires(!std::is_same_v<std::remove_cvref_t<Function>, CommentOf>)
    CommentOf(const Function& function)
        : function_(&function), call_([](const void* function, const PBXObjectReference& reference, std::string& out) {
            return (*static_cast<const Function*>(function))(reference, out);
          }) {}

    bool operator()(const PBXObjectReference& reference, std::string& out) const {
      return call_(function_, reference, out);
    }

   private:
    // The function lives at least as long as the call that is handed this.
    const void* function_;
    bool (*call_)(const void*, const PBXObjectReference&, std::string&);
  };

  virtual ~PlistFields() = default;

  virtual void text(std::string_view key, std::string_view value) = 0;
  // An identifier with an optional comment.
  virtual void identifier(std::string_view key, std::string_view identifier,
                          std::optional<std::string_view> comment) = 0;
  virtual void texts(std::string_view key, const std::vector<std::string>& values) = 0;
  // A list of identifiers, each with the comment `commentOf` gives; null references are left out.
  virtual void identifiers(std::string_view key, const std::vector<ReferencePtr>& references,
                           const CommentOf& commentOf) = 0;
  // An untyped dictionary (build settings, attributes), as plistValue() turns it into values.
  virtual void untyped(std::string_view key, const platform::PlistDictionary& dictionary) = 0;
  // Any other value.
  virtual void value(std::string_view key, const PlistValue& value) = 0;

  // Typed fields as an entry writes them: Booleans as "1" and "0", numbers in decimal; an absent
  // optional field leaves its key out.
  void flag(std::string_view key, bool value) { text(key, value ? "1" : "0"); }
  void number(std::string_view key, std::uint64_t value);
  void reference(std::string_view key, const PBXObjectReference& reference,
                 std::optional<std::string_view> comment = std::nullopt) {
    identifier(key, reference.value(), comment);
  }
  void textIfPresent(std::string_view key, const std::optional<std::string>& value) {
    if (value) text(key, *value);
  }
  void flagIfPresent(std::string_view key, const std::optional<bool>& value) {
    if (value) flag(key, *value);
  }
  void numberIfPresent(std::string_view key, const std::optional<std::uint64_t>& value) {
    if (value) number(key, *value);
  }
  void textsIfPresent(std::string_view key, const std::optional<std::vector<std::string>>& values) {
    if (values) texts(key, *values);
  }
};

// What every object kind with an entry in the project file implements: its entry's key (the
// identifier with a comment) and its dictionary value, "isa" included.
class PlistSerializable {
 public:
  virtual ~PlistSerializable() = default;

  // The comment written after the entry's identifier.
  virtual std::optional<std::string> keyComment() const = 0;
  // The same comment appended to `out`; false, appending nothing, when there is none. Kinds whose
  // comment would be built for the purpose write it here without a text of its own.
  virtual bool appendKeyComment(std::string& out) const;
  // The comment as the document being written gives it: appendKeyComment's, but for kinds whose
  // comment names another object by what only the document can tell.
  virtual bool appendKeyCommentIn(const PBXProj& proj, std::string& out) const;
  // Describes the entry's keys and values, "isa" included.
  virtual void plistFields(PlistFields& fields, const PBXProj& proj) const = 0;

  // The entry as a value tree, built from plistFields and keyComment.
  std::pair<CommentedString, PlistValue> plistKeyAndValue(const PBXProj& proj, const std::string& reference) const;
  virtual bool multiline() const { return true; }
};

}  // namespace tessel
