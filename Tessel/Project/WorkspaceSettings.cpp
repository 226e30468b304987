/*
 * Reads and writes the shared workspace settings property list. `at` checks that the file exists
 * and passes the parsed document to `decode`, which maps four known keys onto typed fields and
 * keeps every other key in `otherSettings`. `encode` goes the other way, and `write` saves its
 * result. Both directions use the same four key constants and `isModeledKey`, so a key added to
 * one must be added to the other, or it would be both a field and an other setting.
 */
#include "Tessel/Project/WorkspaceSettings.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "Tessel/Extensions/PlistExtras.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"

namespace tessel {

namespace {

constexpr std::string_view kObjectName = "WorkspaceSettings";
constexpr std::string_view kBuildSystemKey = "BuildSystemType";
constexpr std::string_view kLocationStyleKey = "DerivedDataLocationStyle";
constexpr std::string_view kCustomLocationKey = "DerivedDataCustomLocation";
constexpr std::string_view kAutoCreateKey = "IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded";

using Style = WorkspaceSettings::DerivedDataLocationStyle;
// The location style texts live in this one table for both directions: `rawValue` and
// `derivedDataLocationStyleFromRawValue` both scan it, so each style needs exactly one entry here.
constexpr std::array<std::pair<Style, std::string_view>, 3> kStyles = {{
    {Style::default_, "Default"},
    {Style::absolutePath, "AbsolutePath"},
    {Style::workspaceRelativePath, "WorkspaceRelativePath"},
}};

bool isModeledKey(std::string_view key) {
  return key == kBuildSystemKey || key == kLocationStyleKey || key == kCustomLocationKey || key == kAutoCreateKey;
}

// Gives null when the key is absent and the stored string when the value is one; any other type
// throws typeMismatch with the key and the found type, so a wrong type fails the whole decode.
const std::string* textValue(const platform::PropertyList& dictionary, std::string_view key) {
  const auto* value = dictionary.find(key);
  if (!value) return nullptr;
  if (const auto* text = value->string()) return text;
  throw DecodingError::typeMismatch(std::string(kObjectName), std::string(key), "string",
                                    platform::typeName(value->type()));
}

// A dictionary's entries have no order of their own: the file is written with sorted keys.
platform::PlistDictionary sortedByKey(platform::PlistDictionary entries) {
  // The sort is stable, so entries sharing a key keep their relative order; two lists with the
  // same repeated keys in the same order still compare equal.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& lhs, const auto& rhs) { return lhs.first < rhs.first; });
  return entries;
}

}  // namespace

std::string_view WorkspaceSettings::rawValue(BuildSystem buildSystem) {
  // Any value other than original gives the text "new".
  return buildSystem == BuildSystem::original ? "Original" : "new";
}

std::string_view WorkspaceSettings::rawValue(DerivedDataLocationStyle style) {
  for (const auto& [candidate, text] : kStyles) {
    if (candidate == style) return text;
  }
  return {};
}

std::optional<WorkspaceSettings::DerivedDataLocationStyle> WorkspaceSettings::derivedDataLocationStyleFromRawValue(
    std::string_view text) {
  for (const auto& [style, candidate] : kStyles) {
    if (candidate == text) return style;
  }
  return std::nullopt;
}

WorkspaceSettings WorkspaceSettings::decode(const platform::PropertyList& value) {
  const auto* entries = value.dictionary();
  if (!entries) {
    throw DecodingError::typeMismatch(std::string(kObjectName), "(top level)", "dictionary",
                                      platform::typeName(value.type()));
  }
  WorkspaceSettings settings;
  if (const auto* text = textValue(value, kBuildSystemKey)) {
    // The comparison is exact and case-sensitive: "Original" gives original, and any other string,
    // such as "original" or "Latest", gives new_. When the key is absent, the field keeps its
    // default new_.
    settings.buildSystem = *text == rawValue(BuildSystem::original) ? BuildSystem::original : BuildSystem::new_;
  }
  const auto* styleText = textValue(value, kLocationStyleKey);
  // An absent key and unknown text both become default_, so after decode this optional is always
  // set, and encode then writes "Default" even if the file had no such key.
  settings.derivedDataLocationStyle =
      styleText ? derivedDataLocationStyleFromRawValue(*styleText).value_or(Style::default_) : Style::default_;
  if (const auto* text = textValue(value, kCustomLocationKey)) settings.derivedDataCustomLocation = *text;
  // The value must be a property-list boolean; a string such as "YES" throws instead of being
  // read.
  if (const auto* flag = value.find(kAutoCreateKey)) {
    if (!flag->boolean()) {
      throw DecodingError::typeMismatch(std::string(kObjectName), std::string(kAutoCreateKey), "boolean",
                                        platform::typeName(flag->type()));
    }
    settings.autoCreateSchemes = *flag->boolean();
  }
  // Entries are copied in file order, leaving out the four modeled keys, so `encode` can add them
  // back without repeating them.
  for (const auto& entry : *entries) {
    if (!isModeledKey(entry.first)) settings.otherSettings.push_back(entry);
  }
  return settings;
}

platform::PropertyList WorkspaceSettings::encode() const {
  platform::PlistDictionary entries;
  // new_ is encoded by leaving the key out, and decode reads that absence back as new_.
  if (buildSystem == BuildSystem::original) {
    entries.emplace_back(std::string(kBuildSystemKey), std::string(rawValue(BuildSystem::original)));
  }
  if (derivedDataLocationStyle) {
    entries.emplace_back(std::string(kLocationStyleKey), std::string(rawValue(*derivedDataLocationStyle)));
  }
  if (derivedDataCustomLocation) entries.emplace_back(std::string(kCustomLocationKey), *derivedDataCustomLocation);
  if (autoCreateSchemes) entries.emplace_back(std::string(kAutoCreateKey), *autoCreateSchemes);
  // The file keeps one value a key, and its reader gives a field's key to the field: a key given
  // twice among the other settings, or a field's key among them (set or not, the field has it),
  // would not read back as set.
  std::set<std::string_view> written;
  for (const auto& entry : otherSettings) {
    // For example, an `otherSettings` that holds "BuildSystemType", or holds "Foo" twice, throws
    // at the first such entry, before `write` touches the file.
    if (isModeledKey(entry.first) || !written.insert(entry.first).second) {
      throw TesselWritingError::duplicateKey({}, std::string(kObjectName), entry.first);
    }
    entries.push_back(entry);
  }
  return platform::PropertyList(std::move(entries));
}

bool WorkspaceSettings::operator==(const WorkspaceSettings& other) const {
  return buildSystem == other.buildSystem && autoCreateSchemes == other.autoCreateSchemes &&
         derivedDataLocationStyle == other.derivedDataLocationStyle &&
         derivedDataCustomLocation == other.derivedDataCustomLocation &&
         sortedByKey(otherSettings) == sortedByKey(other.otherSettings);
}

WorkspaceSettings WorkspaceSettings::at(const platform::FilePath& path) {
  // This check comes first, so a missing file gives WorkspaceSettingsError::notFound and not the
  // read's own failure.
  if (!path.exists()) throw WorkspaceSettingsError::notFound(path);
  return decode(checkedPropertyListDocument(readPropertyListDocument(path), kObjectName));
}

void WorkspaceSettings::write(const platform::FilePath& path, bool /*override*/) {
  // Encoded before the file is touched; the atomic replace keeps the old file on any failure.
  path.write(writePropertyListDocument(encode(), kObjectName));
}

}  // namespace tessel
