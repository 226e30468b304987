#include "Tessel/Objects/Project/PBXObjectParser.hpp"

#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Extensions/DictionaryExtras.hpp"
#include "Tessel/Objects/Project/ObjectKind.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"
#include "Tessel/Utils/ProjectDecodingContext.hpp"

namespace tessel {

std::shared_ptr<PBXObject> PBXObjectParser::parse(std::string_view identifier,
                                                  const platform::PropertyList& entry) const {
  const auto tree = platform::PropertyListTree::of(entry);
  return parse(identifier, tree, tree.root());
}

std::shared_ptr<PBXObject> PBXObjectParser::parse(std::string_view identifier, const platform::PropertyListTree& tree,
                                                  const platform::PropertyListTree::Node& entry) const {
  if (entry.type != platform::PropertyList::Type::dictionary) {
    throw DecodingError::typeMismatch("", std::string(identifier), "a dictionary", platform::typeName(entry.type));
  }
  const auto* isa = tree.find(entry, "isa");
  if (!isa || isa->type != platform::PropertyList::Type::string) throw PBXObjectError::missingIsa();
  const KindInfo* kind = kindForIsa(isa->text);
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
