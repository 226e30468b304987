/*
 * Reads a scheme file into an XCScheme and renders it back as XML in Xcode's layout. The root's
 * attributes go through one table, kAttributes, which both reading and rendering use, so an entry
 * added there is handled both ways. Each action parses its own child element and renders its own
 * element. Reading and rendering visit the actions in different orders: reading follows the order
 * in which errors are reported, rendering follows Xcode's layout.
 */
#include "Tessel/Scheme/XCScheme.hpp"

#include <tuple>

#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Scheme/XCSchemeAttributes.hpp"
#include "Tessel/Scheme/XCSchemeError.hpp"

namespace tessel {

namespace {

using namespace schemeXML;

// The same tuple drives readAttributes and writeAttributes, so both use the same attribute names
// and members.
const auto kAttributes = std::tuple{
    OptionalText<XCScheme>{"LastUpgradeVersion", &XCScheme::lastUpgradeVersion},
    OptionalText<XCScheme>{"version", &XCScheme::version},
    OptionalFlag<XCScheme>{"wasCreatedForAppExtension", &XCScheme::wasCreatedForAppExtension},
};

}  // namespace

// The initializers follow the members' declaration order rather than the parameter order; name is
// declared last.
XCScheme::XCScheme(std::string name, std::optional<std::string> lastUpgradeVersion, std::optional<std::string> version,
                   std::optional<BuildAction> buildAction, std::optional<TestAction> testAction,
                   std::optional<LaunchAction> launchAction, std::optional<ProfileAction> profileAction,
                   std::optional<AnalyzeAction> analyzeAction, std::optional<ArchiveAction> archiveAction,
                   std::optional<bool> wasCreatedForAppExtension)
    : buildAction(std::move(buildAction)),
      testAction(std::move(testAction)),
      launchAction(std::move(launchAction)),
      profileAction(std::move(profileAction)),
      analyzeAction(std::move(analyzeAction)),
      archiveAction(std::move(archiveAction)),
      lastUpgradeVersion(std::move(lastUpgradeVersion)),
      version(std::move(version)),
      wasCreatedForAppExtension(wasCreatedForAppExtension),
      name(std::move(name)) {}

XCScheme XCScheme::at(const platform::FilePath& path) {
  // Checked before parsing, so a missing path throws XCSchemeError::notFound.
  if (!path.exists()) throw XCSchemeError::notFound(path);
  auto document = XMLDocument::at(path);
  // Any other root element is replaced by XMLElement::notFound, so the attribute and child lookups
  // below run against it instead.
  const auto& root = document.root().name() == "Scheme" ? document.root() : XMLElement::notFound();
  // Example: "App.xcscheme" gives the name "App".
  XCScheme scheme(path.lastComponentWithoutExtension());
  readAttributes(root, scheme, kAttributes);
  // In the order in which a failure of one is reported before the others'.
  scheme.buildAction = BuildAction::fromElement(root.child("BuildAction"));
  scheme.testAction = TestAction::fromElement(root.child("TestAction"));
  scheme.launchAction = LaunchAction::fromElement(root.child("LaunchAction"));
  scheme.analyzeAction = AnalyzeAction::fromElement(root.child("AnalyzeAction"));
  scheme.archiveAction = ArchiveAction::fromElement(root.child("ArchiveAction"));
  // Profile is read last, although it is rendered fourth.
  scheme.profileAction = ProfileAction::fromElement(root.child("ProfileAction"));
  return scheme;
}

std::string XCScheme::rawContents() const {
  XMLDocument document(XMLElement("Scheme"));
  auto& root = document.root();
  // The attributes go onto the root before any action element is added.
  writeAttributes(root, *this, kAttributes);
  // A scheme built in code with no actions renders a Scheme root holding only its attributes.
  if (buildAction) root.addChild(buildAction->xmlElement());
  if (testAction) root.addChild(testAction->xmlElement());
  if (launchAction) root.addChild(launchAction->xmlElement());
  if (profileAction) root.addChild(profileAction->xmlElement());
  if (analyzeAction) root.addChild(analyzeAction->xmlElement());
  if (archiveAction) root.addChild(archiveAction->xmlElement());
  return document.xmlXcodeFormat();
}

void XCScheme::write(const platform::FilePath& path, bool override) {
  // Rendered before anything is removed, so a rendering failure leaves the path as it was.
  std::string text = rawContents();
  // The write replaces a file atomically, so only something that is no file needs removing first.
  if (override && path.isDirectory()) path.remove();
  path.write(text);
}

bool XCScheme::operator==(const XCScheme& other) const {
  // name takes part in equality, although it is not stored in the file.
  return buildAction == other.buildAction && testAction == other.testAction && launchAction == other.launchAction &&
         profileAction == other.profileAction && analyzeAction == other.analyzeAction &&
         archiveAction == other.archiveAction && lastUpgradeVersion == other.lastUpgradeVersion &&
         version == other.version && name == other.name &&
         wasCreatedForAppExtension == other.wasCreatedForAppExtension;
}

}  // namespace tessel
