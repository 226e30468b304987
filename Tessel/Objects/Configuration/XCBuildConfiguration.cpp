/*
 * Holds one named set of build settings and an optional reference to a base .xcconfig file, and
 * reads, writes and compares them as plist keys. The base file is kept as a reference and resolved
 * only when asked for. append is the one method with real logic. It finds a setting by name,
 * treats an absent one as "$(inherited)", and merges a value into a text or array setting without
 * repeating it. The local helpers split text into blank-separated words for that check.
 */
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"

#include <algorithm>
#include <vector>

#include "Tessel/Extensions/ArrayExtras.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

namespace {

// Splits on spaces, tabs and newlines, skipping runs of them. For example, " -a  -b\n" gives
// {"-a", "-b"}, and an empty or all-blank text gives no words. The views point into `text`, so
// they are valid only while it lives.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> result;
  constexpr std::string_view kBlanks = " \t\n";
  for (std::size_t start = text.find_first_not_of(kBlanks); start != std::string_view::npos;) {
    std::size_t end = text.find_first_of(kBlanks, start);
    result.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    start = end == std::string_view::npos ? end : text.find_first_not_of(kBlanks, end);
  }
  return result;
}

// Whether the value's words occur, in a row, among the setting's words.
bool holdsWords(std::string_view setting, std::string_view value) {
  auto settingWords = words(setting);
  auto valueWords = words(value);
  // For example, the setting "-ObjC -lz -lc" holds "-lz -lc" but not "-ObjC -lc". A value made
  // only of blanks has no words, and std::search then matches at the start, so it counts as held
  // whenever the setting has any word.
  return std::search(settingWords.begin(), settingWords.end(), valueWords.begin(), valueWords.end()) !=
         settingWords.end();
}

}  // namespace

XCBuildConfiguration::XCBuildConfiguration(std::string name, const std::shared_ptr<PBXFileReference>& baseConfiguration,
                                           platform::PlistDictionary buildSettings)
    : baseConfigurationReference(referenceOf(baseConfiguration)),
      buildSettings(std::move(buildSettings)),
      name(std::move(name)) {}

void XCBuildConfiguration::decode(ObjectDecoder& decoder) {
  baseConfigurationReference = decoder.decodeReferenceIfPresent("baseConfigurationReference");
  buildSettings = decoder.decodeDictionary("buildSettings");
  name = decoder.decodeString("name");
  PBXObject::decode(decoder);
}

std::shared_ptr<PBXFileReference> XCBuildConfiguration::baseConfiguration() const {
  return resolved<PBXFileReference>(baseConfigurationReference);
}

void XCBuildConfiguration::setBaseConfiguration(const std::shared_ptr<PBXFileReference>& file) {
  baseConfigurationReference = referenceOf(file);
}

void XCBuildConfiguration::append(std::string_view setting, std::string_view value) {
  if (value.empty()) return;
  // buildSettings is searched as an ordered list of name/value pairs. The first pair with exactly
  // this name is the one updated, and a new setting goes to the end.
  auto entry = std::find_if(buildSettings.begin(), buildSettings.end(),
                            [&](const auto& pair) { return pair.first == setting; });
  // An absent setting is merged as if it held "$(inherited)". For example, appending "-ObjC" to a
  // missing setting stores "$(inherited) -ObjC". `inherited` must outlive `current`, which may
  // refer to it.
  const platform::PropertyList inherited("$(inherited)");
  const platform::PropertyList& current = entry == buildSettings.end() ? inherited : entry->second;

  platform::PropertyList updated;
  if (auto text = current.string()) {
    // Appending twice must not repeat the value.
    if (holdsWords(*text, value)) return;
    // For example, "$(inherited) -lz" plus "-ObjC" becomes "$(inherited) -lz -ObjC".
    updated = *text + " " + std::string(value);
  } else if (auto array = current.array()) {
    std::vector<std::string> texts;
    texts.reserve(array->size() + 1);
    for (const auto& element : *array) {
      // An array with any element that is not text is left untouched.
      if (!element.string()) return;
      texts.push_back(*element.string());
    }
    texts.emplace_back(value);
    auto merged = uniqued(texts);
    updated = platform::PlistArray(merged.begin(), merged.end());
  } else {
    // Numbers, Booleans and dictionaries are left as they are.
    return;
  }

  // The entry is only created here, so a call that returns early never adds a setting.
  if (entry == buildSettings.end()) {
    buildSettings.emplace_back(std::string(setting), std::move(updated));
  } else {
    entry->second = std::move(updated);
  }
}

std::optional<std::string> XCBuildConfiguration::keyComment() const { return name; }

void XCBuildConfiguration::plistFields(PlistFields& fields, const PBXProj&) const {
  fields.text("isa", isa());
  fields.text("name", name);
  fields.untyped("buildSettings", buildSettings);
  // Without a reference the key is left out. With one, the comment comes from the referenced
  // element's name or path.
  if (baseConfigurationReference) {
    fields.reference("baseConfigurationReference", *baseConfigurationReference,
                     nameOrPathOf<PBXFileElement>(baseConfigurationReference));
  }
}

bool XCBuildConfiguration::isEqual(const PBXObject& other) const {
  auto configuration = dynamic_cast<const XCBuildConfiguration*>(&other);
  // The base file is compared by identifier and the settings as untyped values, so two
  // configurations pointing at different objects with the same identifier compare equal.
  return configuration && sameIdentifier(baseConfigurationReference, configuration->baseConfigurationReference) &&
         sameUntyped(buildSettings, configuration->buildSettings) && name == configuration->name &&
         PBXObject::isEqual(other);
}

}  // namespace tessel
