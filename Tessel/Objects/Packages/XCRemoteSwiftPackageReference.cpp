/*
 * Reads, writes and compares a remote package's URL and version requirement, and derives the
 * display name that comments links to the package. VersionRequirement::decode chooses a case from
 * the "kind" word. kindWord and plistValues map each case back to the same word and payload keys.
 * An unknown kind keeps its whole dictionary, so it is written back as read. name cuts the URL
 * down to its last component, and entryComment and keyComment are built on it.
 */
#include "Tessel/Objects/Packages/XCRemoteSwiftPackageReference.hpp"

#include <string_view>

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

using VersionRequirement = XCRemoteSwiftPackageReference::VersionRequirement;

VersionRequirement VersionRequirement::other(platform::PlistDictionary dictionary) {
  // An other requirement has empty value and maximum; only its dictionary is compared and written.
  VersionRequirement result(Case::other, {});
  result.dictionary_ = std::move(dictionary);
  return result;
}

VersionRequirement VersionRequirement::decode(const ObjectDecoder& decoder) {
  // "kind" is always required; each known word then also requires its own payload key.
  const std::string kind = decoder.decodeString("kind");
  if (kind == "revision") return revision(decoder.decodeString("revision"));
  if (kind == "branch") return branch(decoder.decodeString("branch"));
  if (kind == "exactVersion") return exact(decoder.decodeString("version"));
  if (kind == "versionRange") {
    // Reading the minimum first fixes the order of the two reads, since function arguments are
    // evaluated in no set order; an entry missing both keys reports the minimum.
    auto from = decoder.decodeString("minimumVersion");
    return range(std::move(from), decoder.decodeString("maximumVersion"));
  }
  if (kind == "upToNextMinorVersion") return upToNextMinorVersion(decoder.decodeString("minimumVersion"));
  if (kind == "upToNextMajorVersion") return upToNextMajorVersion(decoder.decodeString("minimumVersion"));
  // Any other word keeps the entry as read.
  return other(decoder.untypedEntry());
}

std::string VersionRequirement::kindWord() const {
  switch (kind_) {
    case Case::upToNextMajorVersion: return "upToNextMajorVersion";
    case Case::upToNextMinorVersion: return "upToNextMinorVersion";
    case Case::range: return "versionRange";
    case Case::exact: return "exactVersion";
    case Case::branch: return "branch";
    case Case::revision: return "revision";
    case Case::other:
      // The word of an other requirement comes from its stored dictionary; it is empty when "kind"
      // is missing or not text.
      for (const auto& [key, word] : dictionary_) {
        if (key == "kind" && word.string()) return *word.string();
      }
      return {};
  }
  return {};
}

PlistValue VersionRequirement::plistValues() const {
  switch (kind_) {
    case Case::upToNextMajorVersion:
    // Both "up to next" cases write the same payload key and differ only in their kind word.
    case Case::upToNextMinorVersion: return {{"kind", kindWord()}, {"minimumVersion", value_}};
    case Case::range: return {{"kind", kindWord()}, {"minimumVersion", value_}, {"maximumVersion", maximum_}};
    case Case::exact: return {{"kind", kindWord()}, {"version", value_}};
    case Case::branch: return {{"kind", kindWord()}, {"branch", value_}};
    case Case::revision: return {{"kind", kindWord()}, {"revision", value_}};
    // Written from the stored dictionary, so keys this code does not know are kept.
    case Case::other: return plistValue(dictionary_);
  }
  return {};
}

bool VersionRequirement::operator==(const VersionRequirement& other) const {
  if (kind_ != other.kind_) return false;
  // Known cases compare both texts; outside ranges the maximum is empty on both sides, so only the
  // value decides.
  if (kind_ == Case::other) return platform::PropertyList(dictionary_) == platform::PropertyList(other.dictionary_);
  return value_ == other.value_ && maximum_ == other.maximum_;
}

std::optional<std::string> XCRemoteSwiftPackageReference::name() const {
  if (!repositoryURL) return std::nullopt;
  std::string_view url = *repositoryURL;
  // The last component between slashes that is not empty.
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  if (url.empty()) return std::nullopt;
  auto slash = url.rfind('/');
  std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);

  constexpr std::string_view kGit = ".git";
  std::string result;
  result.reserve(last.size());
  // Every ".git" is removed, not only a suffix: "my.git.tools" keeps "my", skips ".git" and keeps
  // ".tools", which gives "my.tools".
  for (std::size_t at = 0; at < last.size();) {
    if (last.substr(at, kGit.size()) == kGit) {
      at += kGit.size();
    } else {
      result += last[at++];
    }
  }
  // The name can be empty but present: a last component of ".git" gives "".
  return result;
}

std::string XCRemoteSwiftPackageReference::entryComment() const {
  // Without a name the quotes stay empty: XCRemoteSwiftPackageReference "".
  return "XCRemoteSwiftPackageReference \"" + name().value_or("") + "\"";
}

void XCRemoteSwiftPackageReference::decode(ObjectDecoder& decoder) {
  repositoryURL = decoder.decodeStringIfPresent("repositoryURL");
  // An entry without "requirement" clears the field, so decoding again keeps no earlier
  // requirement.
  if (auto requirement = decoder.nestedIfPresent("requirement")) {
    versionRequirement = VersionRequirement::decode(*requirement);
  } else {
    versionRequirement.reset();
  }
  PBXContainerItem::decode(decoder);
}

std::optional<std::string> XCRemoteSwiftPackageReference::keyComment() const { return entryComment(); }

void XCRemoteSwiftPackageReference::plistFields(PlistFields& fields, const PBXProj&) const {
  fields.text("isa", isa());
  containerFields(fields);
  fields.textIfPresent("repositoryURL", repositoryURL);
  if (versionRequirement) fields.value("requirement", versionRequirement->plistValues());
}

bool XCRemoteSwiftPackageReference::isEqual(const PBXObject& other) const {
  auto package = dynamic_cast<const XCRemoteSwiftPackageReference*>(&other);
  // Requirements are compared with VersionRequirement's own equality, which is also true when both
  // are absent.
  return package && repositoryURL == package->repositoryURL && versionRequirement == package->versionRequirement &&
         PBXContainerItem::isEqual(other);
}

}  // namespace tessel
