#pragma once

#include <optional>
#include <string>
#include <utility>

#include "Platform/PropertyList.hpp"
#include "Tessel/Objects/Files/PBXContainerItem.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

class ObjectDecoder;

// A Swift package from a source repository: its URL and the requirement that selects which of its
// versions may be used.
class XCRemoteSwiftPackageReference : public PBXContainerItem, public PlistSerializable {
 public:
  // Which versions of a package may be used. Version, branch and revision texts are kept as they
  // are; none is parsed or validated. A requirement whose kind word the library does not know is
  // kept as it was read (`other`), so that the file is written back unchanged.
  class VersionRequirement {
   public:
    enum class Case { upToNextMajorVersion, upToNextMinorVersion, range, exact, branch, revision, other };

    static VersionRequirement upToNextMajorVersion(std::string version) {
      return {Case::upToNextMajorVersion, std::move(version)};
    }
    static VersionRequirement upToNextMinorVersion(std::string version) {
      return {Case::upToNextMinorVersion, std::move(version)};
    }
    static VersionRequirement range(std::string from, std::string to) {
      return {Case::range, std::move(from), std::move(to)};
    }
    static VersionRequirement exact(std::string version) { return {Case::exact, std::move(version)}; }
    static VersionRequirement branch(std::string name) { return {Case::branch, std::move(name)}; }
    static VersionRequirement revision(std::string revision) { return {Case::revision, std::move(revision)}; }
    // A requirement dictionary of an unknown kind, as read.
    static VersionRequirement other(platform::PlistDictionary dictionary);

    // Reads a "requirement" dictionary; a missing "kind" or a missing or non-text payload key of
    // a known kind is a DecodingError.
    static VersionRequirement decode(const ObjectDecoder& decoder);

    Case kind() const { return kind_; }
    // The kind word as the file writes it.
    std::string kindWord() const;
    // The version, branch or revision; for a range its lowest version. Empty for `other`.
    const std::string& value() const { return value_; }
    // The highest version of a range; empty otherwise.
    const std::string& maximumVersion() const { return maximum_; }
    // The dictionary of an `other` requirement; empty otherwise.
    const platform::PlistDictionary& dictionary() const { return dictionary_; }

    // The requirement dictionary as written: "kind" and the case's payload keys.
    PlistValue plistValues() const;

    bool operator==(const VersionRequirement& other) const;

   private:
    VersionRequirement(Case kind, std::string value, std::string maximum = {})
        : kind_(kind), value_(std::move(value)), maximum_(std::move(maximum)) {}

    Case kind_;
    std::string value_;
    std::string maximum_;
    platform::PlistDictionary dictionary_;
  };

  ObjectKind kind() const override { return ObjectKind::XCRemoteSwiftPackageReference; }

  std::optional<std::string> repositoryURL;
  std::optional<VersionRequirement> versionRequirement;

  // The package's display name: the last non-empty "/" component of the URL with every ".git"
  // removed; none without URL or without such a component.
  std::optional<std::string> name() const;
  // How links to this package are commented: XCRemoteSwiftPackageReference "<name>".
  std::string entryComment() const;

  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;
  bool isEqual(const PBXObject& other) const override;

 protected:
  XCRemoteSwiftPackageReference() = default;
  XCRemoteSwiftPackageReference(std::string repositoryURL, std::optional<VersionRequirement> versionRequirement)
      : repositoryURL(std::move(repositoryURL)), versionRequirement(std::move(versionRequirement)) {}
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
