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

// Why a text cannot stand in a project file, or empty when it can. The binary and XML forms can carry
// bytes that are no UTF-8 and zero characters; written out, such a text would give a file that
// cannot be read back (or that other tools cut short).
std::string_view textFault(std::string_view text) {
  const platform::TextFault fault = platform::textFault(text);
  return fault == platform::TextFault::none ? std::string_view() : platform::describe(fault);
}

// Checks every key and text of an entry's value; `key` is the innermost key above the value.
class TextCheck {
 public:
  using Tree = platform::PropertyListTree;

  TextCheck(std::string_view identifier, const Tree& tree, const Tree::Node& entry)
      : identifier_(identifier), tree_(tree), entry_(entry) {}

  void check(const Tree::Node& value, std::string_view key) const {
    using Type = platform::PropertyList::Type;
    if (value.type == Type::string) {
      if (auto fault = textFault(value.text); !fault.empty()) fail(key, "the text", fault);
    } else if (value.type == Type::array) {
      for (const auto& link : tree_.members(value)) check(tree_.node(link.node), key);
    } else if (value.type == Type::dictionary) {
      for (const auto& link : tree_.members(value)) {
        if (auto fault = textFault(link.key()); !fault.empty()) fail(key, "a key", fault);
        check(tree_.node(link.node), link.key());
      }
    }
  }

 private:
  [[noreturn]] void fail(std::string_view key, std::string_view what, std::string_view fault) const {
    // The object as messages name it, with its kind when that is readable text.
    std::string label(identifier_);
    const Tree::Node* isa = nullptr;
    for (const auto& link : tree_.members(entry_)) {
      if (link.key() == "isa") isa = &tree_.node(link.node);
    }
    if (isa && isa->type == platform::PropertyList::Type::string && textFault(isa->text).empty()) {
      label.append(" (").append(isa->text).append(")");
    }
    throw DecodingError::dataCorrupted(label, std::string(key), std::string(what) + " " + std::string(fault) + ".");
  }

  std::string_view identifier_;
  const Tree& tree_;
  const Tree::Node& entry_;
};

}  // namespace

std::shared_ptr<PBXObject> PBXObjectParser::parse(std::string_view identifier,
                                                  const platform::PropertyList& entry) const {
  const auto tree = platform::PropertyListTree::of(entry);
  return parse(identifier, tree, tree.root());
}

std::shared_ptr<PBXObject> PBXObjectParser::parse(std::string_view identifier, const platform::PropertyListTree& tree,
                                                  const platform::PropertyListTree::Node& entry) const {
  if (auto fault = tree.textsChecked() ? std::string_view() : textFault(identifier); !fault.empty()) {
    throw DecodingError::dataCorrupted("", "objects", "an identifier " + std::string(fault) + ".");
  }
  if (entry.type != platform::PropertyList::Type::dictionary) {
    throw DecodingError::typeMismatch("", std::string(identifier), "a dictionary", platform::typeName(entry.type));
  }
  if (!tree.textsChecked()) TextCheck(identifier, tree, entry).check(entry, "");
  const auto* isa = tree.find(entry, "isa");
  if (!isa || isa->type != platform::PropertyList::Type::string) throw PBXObjectError::missingIsa();
  // A file lists the objects of one kind together: the kind of the entry before is tried first.
  static thread_local const KindInfo* recent = nullptr;
  const KindInfo* kind = recent && recent->isa == isa->text ? recent : kindForIsa(isa->text);
  recent = kind;
  if (!kind) throw PBXObjectError::unknownElement(std::string(isa->text));
  ObjectDecoder decoder(tree, entry, identifier, context_);
  return kind->decode(decoder);
}

void PBXObjectParser::parseAll(const platform::PlistDictionary& objects) const {
  const auto tree = platform::PropertyListTree::of(platform::PropertyList(objects));
  parseAll(tree, tree.root());
}

void PBXObjectParser::parseAll(const platform::PropertyListTree& tree,
                               const platform::PropertyListTree::Node& objects) const {
  // Entries decode on several threads into their own slots; the store then takes them in one pass,
  // so the threads never wait on the store's lock.
  const auto members = tree.members(objects);
  std::vector<std::pair<std::string_view, std::size_t>> entries;
  entries.reserve(members.size());
  for (std::size_t index = 0; index < members.size(); ++index) entries.emplace_back(members[index].key(), index);
  std::vector<std::shared_ptr<PBXObject>> decoded(members.size());
  enumerateKeysAndObjects(entries, EnumerationOptions::concurrent,
                          [&](std::string_view identifier, std::size_t index, bool&) {
                            decoded[index] = parse(identifier, tree, tree.node(members[index].node));
                          });
  context_.objects()->add(decoded);
}

}  // namespace tessel
