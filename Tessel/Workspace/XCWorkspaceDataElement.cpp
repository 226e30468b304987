/*
 * Converts workspace elements between XML elements and the model, both ways. fromElement picks the
 * reader by element name; readGroup calls fromElement again for each child, so groups nest to any
 * depth, and xmlElement mirrors this by recursing over a group's children. Both element kinds need
 * a "location" attribute to be read; a group's "name" is optional and is written back only when
 * present.
 */
#include "Tessel/Workspace/XCWorkspaceDataElement.hpp"

namespace tessel {

namespace {

constexpr std::string_view kFileRefName = "FileRef";
constexpr std::string_view kGroupName = "Group";
constexpr std::string_view kLocation = "location";
constexpr std::string_view kName = "name";

XCWorkspaceDataFileRef readFileRef(const XMLElement& element) {
  if (element.name() != kFileRefName) throw XCWorkspaceDataFileRef::Error::wrongElementName();
  auto location = element.attribute(kLocation);
  // A file reference without "location" is refused rather than given an empty location.
  if (!location) throw XCWorkspaceDataFileRef::Error::missingLocationAttribute();
  return XCWorkspaceDataFileRef(XCWorkspaceDataElementLocationType(*location));
}

XCWorkspaceDataGroup readGroup(const XMLElement& element) {
  if (element.name() != kGroupName) throw XCWorkspaceDataGroup::Error::wrongElementName();
  auto location = element.attribute(kLocation);
  if (!location) throw XCWorkspaceDataGroup::Error::missingLocationAttribute();
  std::vector<XCWorkspaceDataElement> children;
  children.reserve(element.children().size());
  for (const auto& child : element.children()) children.push_back(XCWorkspaceDataElement::fromElement(child));
  // A missing "name" stays nullopt, and xmlElement then writes no name attribute, so the absence
  // survives a round trip.
  return XCWorkspaceDataGroup(XCWorkspaceDataElementLocationType(*location), element.attribute(kName),
                              std::move(children));
}

}  // namespace

XCWorkspaceDataGroup::XCWorkspaceDataGroup(XCWorkspaceDataElementLocationType location,
                                           std::optional<std::string> name,
                                           std::vector<XCWorkspaceDataElement> children)
    : location(std::move(location)), name(std::move(name)), children(std::move(children)) {}

bool XCWorkspaceDataGroup::operator==(const XCWorkspaceDataGroup& other) const {
  return location == other.location && name == other.name && children == other.children;
}

XCWorkspaceDataElement XCWorkspaceDataElement::fromElement(const XMLElement& element) {
  if (element.name() == kFileRefName) return file(readFileRef(element));
  if (element.name() == kGroupName) return group(readGroup(element));
  // Any other name throws with that name as payload; one unknown child anywhere in the tree fails
  // the whole read.
  throw Error::unknownName(element.name());
}

XMLElement XCWorkspaceDataElement::xmlElement() const {
  // A file reference writes only its location: it has no name and no children.
  if (const auto* reference = fileRef()) {
    return XMLElement(std::string(kFileRefName), {{std::string(kLocation), reference->location.description()}});
  }
  // The variant holds one of two cases, so when it is not a file reference, groupValue is
  // non-null.
  const auto& groupPayload = *groupValue();
  XMLElement element(std::string(kGroupName), {{std::string(kLocation), groupPayload.location.description()}});
  if (groupPayload.name) element.setAttribute(std::string(kName), *groupPayload.name);
  for (const auto& child : groupPayload.children) element.addChild(child.xmlElement());
  return element;
}

const XCWorkspaceDataElementLocationType& XCWorkspaceDataElement::location() const {
  if (const auto* reference = fileRef()) return reference->location;
  return groupValue()->location;
}

}  // namespace tessel
