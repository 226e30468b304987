/*
 * Converts an "ArchiveAction" element to and from XCSchemeArchiveAction. The attribute table
 * covers the three fields. The inherited readScripts and writeXML of XCSchemeSerialAction then
 * take the same element, after the attributes on both read and write.
 */
#include "Tessel/Scheme/XCSchemeArchiveAction.hpp"

#include <tuple>

#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

namespace {

using namespace schemeXML;
using Archive = XCSchemeArchiveAction;

// revealArchiveInOrganizer is written even when true, and customArchiveName is left out when
// absent.
const auto kAttributes = std::tuple{
    Text<Archive>{"buildConfiguration", &Archive::buildConfiguration, "Release"},
    Flag<Archive>{"revealArchiveInOrganizer", &Archive::revealArchiveInOrganizer, true, Written::always},
    OptionalText<Archive>{"customArchiveName", &Archive::customArchiveName},
};

}  // namespace

XCSchemeArchiveAction XCSchemeArchiveAction::fromElement(const XMLElement& element) {
  XCSchemeArchiveAction action;
  readAttributes(element, action, kAttributes);
  action.readScripts(element);
  return action;
}

XMLElement XCSchemeArchiveAction::xmlElement() const {
  XMLElement element("ArchiveAction");
  writeAttributes(element, *this, kAttributes);
  writeXML(element);
  return element;
}

}  // namespace tessel
