#include "Tessel/Objects/Project/PBXObjectParser.hpp"

#include "Platform/UnicodeText.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Extensions/DictionaryExtras.hpp"
#include "Tessel/Objects/Project/ObjectKind.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"
#include "Tessel/Utils/ProjectDecodingContext.hpp"

namespace tessel {

namespace {

// Why a text cannot stand in a project file, or null when it can. The binary and XML forms can carry
// bytes that are no UTF-8 and zero characters; written out, such a text would give a file that
// cannot be read back (or that other tools cut short).
const char* textFault(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return "holds a zero character";
  if (!platform::isValidUtf8(text)) return "is not valid UTF-8";
  return nullptr;
}

// Checks every key and text of an entry's value; `key` is the innermost key above the value.
class TextCheck {
 public:
  TextCheck(std::string_view identifier, const platform::PlistDictionary& entry)
      : identifier_(identifier), entry_(entry) {}

  void check(const platform::PropertyList& value, std::string_view key) const {
    if (auto text = value.string()) {
      if (auto fault = textFault(*text)) fail(key, "the text", fault);
    } else if (auto array = value.array()) {
      for (const auto& element : *array) check(element, key);
    } else if (auto dictionary = value.dictionary()) {
      for (const auto& [name, element] : *dictionary) {
        if (auto fault = textFault(name)) fail(key, "a key", fault);
        check(element, name);
      }
    }
  }

 private:
  [[noreturn]] void fail(std::string_view key, std::string_view what, const char* fault) const {
    // The object as messages name it, with its kind when that is readable text.
    std::string label(identifier_);
    const platform::PropertyList* isa = nullptr;
    for (const auto& [name, value] : entry_) {
      if (name == "isa") isa = &value;
    }
    if (isa && isa->string() && !textFault(*isa->string())) label += " (" + *isa->string() + ")";
    throw DecodingError::dataCorrupted(label, std::string(key), std::string(what) + " " + fault + ".");
  }

  std::string_view identifier_;
  const platform::PlistDictionary& entry_;
};

}  // namespace

std::shared_ptr<PBXObject> PBXObjectParser::parse(std::string_view identifier,
                                                  const platform::PropertyList& entry) const {
  if (auto fault = textFault(identifier)) {
    throw DecodingError::dataCorrupted("", "objects", std::string("an identifier ") + fault + ".");
  }
  auto dictionary = entry.dictionary();
  if (!dictionary) {
    throw DecodingError::typeMismatch("", std::string(identifier), "a dictionary",
                                      platform::typeName(entry.type()));
  }
  TextCheck(identifier, *dictionary).check(entry, "");
  const platform::PropertyList* isa = entry.find("isa");
  if (!isa || !isa->string()) throw PBXObjectError::missingIsa();
  const KindInfo* kind = kindForIsa(*isa->string());
  if (!kind) throw PBXObjectError::unknownElement(*isa->string());
  ObjectDecoder decoder(*dictionary, std::string(identifier), context_);
  return kind->decode(decoder);
}

void PBXObjectParser::parseAll(const platform::PlistDictionary& objects) const {
  // Entries decode on several threads into their own slots; the store then takes them in one pass,
  // so the threads never wait on the store's lock.
  std::vector<std::pair<std::string_view, std::size_t>> entries;
  entries.reserve(objects.size());
  for (std::size_t index = 0; index < objects.size(); ++index) entries.emplace_back(objects[index].first, index);
  std::vector<std::shared_ptr<PBXObject>> decoded(objects.size());
  enumerateKeysAndObjects(entries, EnumerationOptions::concurrent,
                          [&](std::string_view identifier, std::size_t index, bool&) {
                            decoded[index] = parse(identifier, objects[index].second);
                          });
  context_.objects()->add(decoded);
}

}  // namespace tessel
