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
  auto dictionary = entry.dictionary();
  if (!dictionary) {
    throw DecodingError::typeMismatch("", std::string(identifier), "a dictionary",
                                      platform::typeName(entry.type()));
  }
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
