#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Tessel/Errors/ErrorEnumeration.hpp"
#include "Tessel/Extensions/XMLElement.hpp"
#include "Tessel/Workspace/XCWorkspaceDataElementLocationType.hpp"

namespace tessel {

class XCWorkspaceDataElement;

// A file a workspace shows: element "FileRef".
class XCWorkspaceDataFileRef {
 public:
  // Reading an element that is not a file reference, or one without its location.
  class Error final : public ErrorEnumeration<Error> {
   public:
    static constexpr std::string_view kName = "XCWorkspaceDataFileRef.Error";
    enum class Case { wrongElementName, missingLocationAttribute };
    static Error wrongElementName() { return Error(Case::wrongElementName); }
    static Error missingLocationAttribute() { return Error(Case::missingLocationAttribute); }
    std::string description() const override { return platform::genericFailureText(domain(), code()); }

   private:
    using ErrorEnumeration::ErrorEnumeration;
  };

  explicit XCWorkspaceDataFileRef(XCWorkspaceDataElementLocationType location) : location(std::move(location)) {}

  XCWorkspaceDataElementLocationType location;

  bool operator==(const XCWorkspaceDataFileRef& other) const = default;
};

// A group of workspace elements: element "Group", nesting to any depth.
class XCWorkspaceDataGroup {
 public:
  class Error final : public ErrorEnumeration<Error> {
   public:
    static constexpr std::string_view kName = "XCWorkspaceDataGroup.Error";
    enum class Case { wrongElementName, missingLocationAttribute };
    static Error wrongElementName() { return Error(Case::wrongElementName); }
    static Error missingLocationAttribute() { return Error(Case::missingLocationAttribute); }
    std::string description() const override { return platform::genericFailureText(domain(), code()); }

   private:
    using ErrorEnumeration::ErrorEnumeration;
  };

  XCWorkspaceDataGroup(XCWorkspaceDataElementLocationType location, std::optional<std::string> name,
                       std::vector<XCWorkspaceDataElement> children);

  XCWorkspaceDataElementLocationType location;
  std::optional<std::string> name;
  std::vector<XCWorkspaceDataElement> children;

  bool operator==(const XCWorkspaceDataGroup& other) const;
};

// One element of a workspace's list: a file reference or a group.
class XCWorkspaceDataElement {
 public:
  // A child element named neither "FileRef" nor "Group"; the payload is its name.
  class Error final : public ErrorEnumeration<Error, std::string> {
   public:
    static constexpr std::string_view kName = "XCWorkspaceDataElement.Error";
    enum class Case { unknownName };
    static Error unknownName(std::string name) { return Error(Case::unknownName, std::move(name)); }
    const std::string& name() const { return payload(); }
    std::string description() const override { return platform::genericFailureText(domain(), code()); }

   private:
    using ErrorEnumeration::ErrorEnumeration;
  };

  enum class Case { file, group };

  static XCWorkspaceDataElement file(XCWorkspaceDataFileRef fileRef) { return XCWorkspaceDataElement(std::move(fileRef)); }
  static XCWorkspaceDataElement group(XCWorkspaceDataGroup group) { return XCWorkspaceDataElement(std::move(group)); }

  // Reads a "FileRef" or "Group" element (groups with all their children).
  static XCWorkspaceDataElement fromElement(const XMLElement& element);
  // The element written to the document.
  XMLElement xmlElement() const;

  Case kind() const { return std::holds_alternative<XCWorkspaceDataFileRef>(value_) ? Case::file : Case::group; }
  // The payload of the case; null for the other case.
  const XCWorkspaceDataFileRef* fileRef() const { return std::get_if<XCWorkspaceDataFileRef>(&value_); }
  XCWorkspaceDataFileRef* fileRef() { return std::get_if<XCWorkspaceDataFileRef>(&value_); }
  const XCWorkspaceDataGroup* groupValue() const { return std::get_if<XCWorkspaceDataGroup>(&value_); }
  XCWorkspaceDataGroup* groupValue() { return std::get_if<XCWorkspaceDataGroup>(&value_); }

  // The location of the file reference or of the group.
  const XCWorkspaceDataElementLocationType& location() const;

  bool operator==(const XCWorkspaceDataElement& other) const { return value_ == other.value_; }

 private:
  explicit XCWorkspaceDataElement(XCWorkspaceDataFileRef fileRef) : value_(std::move(fileRef)) {}
  explicit XCWorkspaceDataElement(XCWorkspaceDataGroup group) : value_(std::move(group)) {}

  std::variant<XCWorkspaceDataFileRef, XCWorkspaceDataGroup> value_;
};

}  // namespace tessel
