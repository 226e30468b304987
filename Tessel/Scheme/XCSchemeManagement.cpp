/*
 * Turns a user's scheme-management property list into XCSchemeManagement and back. `at` checks the
 * path, reads and checks the document, then hands it to `decode`, which walks the two top-level
 * dictionaries with helpers that throw DecodingError naming the dotted key path. `encode` builds
 * the same shape from the fields, folding `shared` into the key through the marker and refusing
 * entries that would not read back the same. `write` encodes and serializes fully before touching
 * the file.
 */
#include "Tessel/Scheme/XCSchemeManagement.hpp"

#include <algorithm>
#include <utility>

#include "Tessel/Extensions/PlistExtras.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"

namespace tessel {

namespace {

constexpr std::string_view kObjectName = "XCSchemeManagement";
constexpr std::string_view kUserStateKey = "SchemeUserState";
constexpr std::string_view kAutocreationKey = "SuppressBuildableAutocreation";
constexpr std::string_view kSchemeExtension = ".xcscheme";

// Never returns, which lets the helpers below end without a return after calling it.
[[noreturn]] void mismatch(const std::string& key, const char* expected, const platform::PropertyList& found) {
  throw DecodingError::typeMismatch(std::string(kObjectName), key, expected, platform::typeName(found.type()));
}

// Also used only as a check, with the result dropped.
const platform::PlistDictionary& dictionaryAt(const platform::PropertyList& value, const std::string& key) {
  if (const auto* dictionary = value.dictionary()) return *dictionary;
  mismatch(key, "dictionary", value);
}

// Absent gives nullopt; present but not a boolean throws, naming a path such as
// "SchemeUserState.App.isShown".
std::optional<bool> optionalBoolean(const platform::PropertyList& entry, std::string_view name,
                                    const std::string& path) {
  const auto* value = entry.find(name);
  if (!value) return std::nullopt;
  if (const auto* flag = value->boolean()) return *flag;
  mismatch(path + "." + std::string(name), "boolean", *value);
}

std::optional<std::int64_t> optionalInteger(const platform::PropertyList& entry, std::string_view name,
                                            const std::string& path) {
  const auto* value = entry.find(name);
  if (!value) return std::nullopt;
  if (const auto* number = value->integer()) return *number;
  mismatch(path + "." + std::string(name), "integer", *value);
}

// Every occurrence of the marker taken out of the key.
std::string withoutMarker(std::string key) {
  const auto marker = XCSchemeManagement::kSharedMarker;
  // After an erase the search restarts at the same index, since the following text has moved
  // there: "A_^#shared#^__^#shared#^_" becomes "A".
  for (auto at = key.find(marker); at != std::string::npos; at = key.find(marker, at)) key.erase(at, marker.size());
  return key;
}

}  // namespace

std::string XCSchemeManagementError::description() const {
  return "Couldn't initialize XCSchemeManagement because the file at path " + path().string() + " was not found.";
}

// The existence check comes first, so a missing file throws notFound rather than a read failure.
XCSchemeManagement XCSchemeManagement::at(const platform::FilePath& path) {
  if (!path.exists()) throw XCSchemeManagementError::notFound(path);
  return decode(checkedPropertyListDocument(readPropertyListDocument(path), kObjectName));
}

XCSchemeManagement XCSchemeManagement::decode(const platform::PropertyList& value) {
  dictionaryAt(value, "(top level)");
  XCSchemeManagement management;

  // Without the key the field stays nullopt, which compares unequal to an empty map.
  if (const auto* autocreation = value.find(kAutocreationKey)) {
    std::map<std::string, AutocreationBuildable> buildables;
    for (const auto& [identifier, entry] : dictionaryAt(*autocreation, std::string(kAutocreationKey))) {
      const std::string path = std::string(kAutocreationKey) + "." + identifier;
      dictionaryAt(entry, path);
      auto primary = optionalBoolean(entry, "primary", path);
      if (!primary) throw DecodingError::keyNotFound(std::string(kObjectName), path + ".primary");
      // A repeated identifier keeps its last entry.
      buildables.insert_or_assign(identifier, AutocreationBuildable{*primary});
    }
    management.suppressBuildableAutocreation = std::move(buildables);
  }

  if (const auto* userState = value.find(kUserStateKey)) {
    std::vector<const std::pair<std::string, platform::PropertyList>*> entries;
    for (const auto& entry : dictionaryAt(*userState, std::string(kUserStateKey))) entries.push_back(&entry);
    // Entries are visited in key order; the stable sort keeps repeated keys in their file order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto* lhs, const auto* rhs) { return lhs->first < rhs->first; });

    std::vector<UserStateScheme> schemes;
    for (const auto* entry : entries) {
      const auto& [key, state] = *entry;
      // Values that are not dictionaries are skipped without an error.
      if (!state.dictionary()) continue;
      const std::string path = std::string(kUserStateKey) + "." + key;
      UserStateScheme scheme;
      // A key with the marker anywhere is shared, and its "shared" value is not read:
      // "App_^#shared#^_" gives name "App".
      if (key.find(kSharedMarker) != std::string::npos) {
        scheme.shared = true;
        scheme.name = withoutMarker(key);
      } else {
        // Otherwise sharedness comes from a "shared" boolean, false when absent; encode never
        // writes that key, so it comes back as the marker.
        scheme.shared = optionalBoolean(state, "shared", path).value_or(false);
        scheme.name = key;
      }
      scheme.orderHint = optionalInteger(state, "orderHint", path);
      scheme.isShown = optionalBoolean(state, "isShown", path);
      schemes.push_back(std::move(scheme));
    }
    management.schemeUserState = std::move(schemes);
  }
  return management;
}

platform::PropertyList XCSchemeManagement::encode(std::string_view user) const {
  platform::PlistDictionary root;
  if (schemeUserState) {
    // A map, so output keys come out sorted and a repeated key is caught on insertion.
    std::map<std::string, platform::PlistDictionary> states;
    for (const auto& scheme : *schemeUserState) {
      std::string key = scheme.shared ? scheme.name + std::string(kSharedMarker) : scheme.name;
      // The reader takes the marker out wherever it stands in a key, also where the end of a name
      // and the appended marker make one up together: the key reads back as this name and
      // sharedness only when the marker stands nowhere but at the end of a shared scheme's key.
      if (key.find(kSharedMarker) != (scheme.shared ? scheme.name.size() : std::string::npos)) {
        const std::string marker(kSharedMarker);
        // The reason depends on where the marker came from: a shared name "A_^#shared#^" forms the
        // marker at index 1, not 12, and is reported as ending in the marker less its last "_".
        throw TesselWritingError::invalidSchemeName(
            std::string(user), scheme.name, scheme.shared,
            scheme.name.find(kSharedMarker) != std::string::npos
                ? "holds \"" + marker + "\", which the file's reader takes for a marker"
                : "ends in \"" + marker.substr(0, marker.size() - 1) +
                      "\", which with the first \"_\" of the marker after it the file's reader takes for a "
                      "marker");
      }
      // Only the present optional fields become keys; sharedness lives in the key alone.
      platform::PlistDictionary state;
      if (scheme.orderHint) state.emplace_back("orderHint", *scheme.orderHint);
      if (scheme.isShown) state.emplace_back("isShown", *scheme.isShown);
      // The file keeps one entry a key: of two, a reload would give back one.
      if (auto [at, added] = states.try_emplace(std::move(key), std::move(state)); !added) {
        // Xcode keys an entry by the scheme's file name; the scheme is known by its name.
        std::string_view name = scheme.name;
        // The extension is cut only when something precedes it: "App.xcscheme" is reported as
        // "App", while ".xcscheme" is kept whole.
        if (name.size() > kSchemeExtension.size() && name.ends_with(kSchemeExtension)) {
          name.remove_suffix(kSchemeExtension.size());
        }
        // at->first is the key both entries produced.
        throw TesselWritingError::duplicateSchemeState(std::string(user), std::string(name), scheme.shared, at->first);
      }
    }
    platform::PlistDictionary entries;
    for (auto& [key, state] : states) entries.emplace_back(key, platform::PropertyList(std::move(state)));
    // "SchemeUserState" goes before "SuppressBuildableAutocreation"; a present but empty list
    // still writes an empty dictionary.
    root.emplace_back(std::string(kUserStateKey), platform::PropertyList(std::move(entries)));
  }
  if (suppressBuildableAutocreation) {
    platform::PlistDictionary entries;
    // The map yields identifiers sorted, each as a dictionary holding only "primary".
    for (const auto& [identifier, buildable] : *suppressBuildableAutocreation) {
      entries.emplace_back(identifier, platform::PropertyList(platform::PlistDictionary{{"primary", buildable.primary}}));
    }
    root.emplace_back(std::string(kAutocreationKey), platform::PropertyList(std::move(entries)));
  }
  return platform::PropertyList(std::move(root));
}

void XCSchemeManagement::write(const platform::FilePath& path, bool override) {
  // Encoded with no user name and serialized before the path is touched, so either step failing
  // leaves the file system as it was.
  std::string text = writePropertyListDocument(encode(), kObjectName);
  // The write replaces a file atomically, so only something that is no file needs removing first.
  if (override && path.isDirectory()) path.remove();
  path.write(text);
}

}  // namespace tessel
