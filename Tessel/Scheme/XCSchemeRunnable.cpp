/*
 * Reads and writes the runnables of scheme actions. The base class holds the debugging mode and an
 * optional buildable reference, and builds the element under a name each subclass supplies. The
 * remote runnable adds its attributes and its own equality. XCSchemePathRunnable is a separate
 * value type naming an executable by path.
 */
#include "Tessel/Scheme/XCSchemeRunnable.hpp"

#include "Tessel/Scheme/XCSchemeError.hpp"

namespace tessel {

namespace {

// A missing child and a child that fails to read both give nullopt; only XCSchemeError is caught.
std::optional<XCSchemeBuildableReference> embeddedReference(const XMLElement& element) {
  const auto& child = element.child("BuildableReference");
  if (child.isNotFound()) return std::nullopt;
  try {
    return XCSchemeBuildableReference::fromElement(child);
  } catch (const XCSchemeError&) {
    // A runnable stays usable without its product; the broken reference is dropped.
    return std::nullopt;
  }
}

}  // namespace

// A missing mode reads as "0" and is written back as "0".
XCSchemeRunnable::XCSchemeRunnable(const XMLElement& element)
    : runnableDebuggingMode(element.attribute("runnableDebuggingMode").value_or("0")),
      buildableReference(embeddedReference(element)) {}

XMLElement XCSchemeRunnable::element(std::string name) const {
  XMLElement element(std::move(name), {{"runnableDebuggingMode", runnableDebuggingMode}});
  if (buildableReference) element.addChild(buildableReference->xmlElement());
  return element;
}

XMLElement XCSchemeRunnable::xmlElement() const { return element("Runnable"); }

bool XCSchemeRunnable::isEqual(const XCSchemeRunnable& other) const {
  return runnableDebuggingMode == other.runnableDebuggingMode && buildableReference == other.buildableReference;
}

bool XCSchemeRunnablePointer::operator==(const XCSchemeRunnablePointer& other) const {
  // Two empty pointers are equal, and an empty one never equals a set one; otherwise the runnables
  // are compared rather than their addresses.
  if (!*this || !other) return !*this && !other;
  return **this == *other;
}

XMLElement XCSchemeBuildableProductRunnable::xmlElement() const { return element("BuildableProductRunnable"); }

// A missing BundleIdentifier reads as empty and is always written, while RemotePath stays absent
// when missing.
XCSchemeRemoteRunnable::XCSchemeRemoteRunnable(const XMLElement& element)
    : XCSchemeRunnable(element),
      bundleIdentifier(element.attribute("BundleIdentifier").value_or("")),
      remotePath(element.attribute("RemotePath")) {}

XMLElement XCSchemeRemoteRunnable::xmlElement() const {
  auto result = element("RemoteRunnable");
  result.setAttribute("BundleIdentifier", bundleIdentifier);
  if (remotePath) result.setAttribute("RemotePath", *remotePath);
  return result;
}

bool XCSchemeRemoteRunnable::isEqual(const XCSchemeRunnable& other) const {
  // The cast makes a remote runnable unequal to any runnable that is not a remote runnable.
  const auto* remote = dynamic_cast<const XCSchemeRemoteRunnable*>(&other);
  return remote && XCSchemeRunnable::isEqual(other) && bundleIdentifier == remote->bundleIdentifier &&
         remotePath == remote->remotePath;
}

XCSchemePathRunnable XCSchemePathRunnable::fromElement(const XMLElement& element) {
  // Absent attributes read as "0" and as empty; both are always written.
  return {element.attribute("runnableDebuggingMode").value_or("0"), element.attribute("FilePath").value_or("")};
}

XMLElement XCSchemePathRunnable::xmlElement() const {
  return XMLElement("PathRunnable", {{"runnableDebuggingMode", runnableDebuggingMode}, {"FilePath", filePath}});
}

}  // namespace tessel
