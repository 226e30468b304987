/*
 * Converts breakpoint lists between the XML file and the nested proxy structs. The constructor
 * walks Bucket, Breakpoints, BreakpointProxy, BreakpointContent and its Actions, and each level is
 * built by its own `fromElement`. `rawContents` rebuilds the same tree through the matching
 * `xmlElement` methods, and `write` saves it. Kind identifiers pass through two fixed tables that
 * shared templates search in both directions, and an unknown identifier stops the read. Most
 * attributes are held as optional strings and written back only when set; the two content Booleans
 * and ignoreCount are always written.
 */
#include "Tessel/Project/XCBreakpointList.hpp"

#include <array>
#include <utility>

#include "Tessel/Errors/XCBreakpointListError.hpp"
#include "Tessel/Extensions/XMLDocument.hpp"

namespace tessel {

namespace {

using BreakpointProxy = XCBreakpointList::BreakpointProxy;
using BreakpointContent = BreakpointProxy::BreakpointContent;
using BreakpointActionProxy = BreakpointContent::BreakpointActionProxy;
using ActionContent = BreakpointActionProxy::ActionContent;
using BreakpointExtensionID = BreakpointProxy::BreakpointExtensionID;
using ActionExtensionID = BreakpointActionProxy::ActionExtensionID;

// The breakpoint kinds and their identifier texts. `rawValue` and
// `breakpointExtensionIDFromRawValue` both scan this one table, so each kind needs exactly one
// entry here.
constexpr std::array<std::pair<BreakpointExtensionID, std::string_view>, 7> kBreakpointKinds = {{
    {BreakpointExtensionID::file, "Xcode.Breakpoint.FileBreakpoint"},
    {BreakpointExtensionID::exception, "Xcode.Breakpoint.ExceptionBreakpoint"},
    {BreakpointExtensionID::swiftError, "Xcode.Breakpoint.SwiftErrorBreakpoint"},
    {BreakpointExtensionID::openGLError, "Xcode.Breakpoint.OpenGLErrorBreakpoint"},
    {BreakpointExtensionID::symbolic, "Xcode.Breakpoint.SymbolicBreakpoint"},
    {BreakpointExtensionID::ideConstraintError, "Xcode.Breakpoint.IDEConstraintErrorBreakpoint"},
    {BreakpointExtensionID::ideTestFailure, "Xcode.Breakpoint.IDETestFailureBreakpoint"},
}};

constexpr std::array<std::pair<ActionExtensionID, std::string_view>, 7> kActionKinds = {{
    {ActionExtensionID::debuggerCommand, "Xcode.BreakpointAction.DebuggerCommand"},
    {ActionExtensionID::log, "Xcode.BreakpointAction.Log"},
    {ActionExtensionID::shellCommand, "Xcode.BreakpointAction.ShellCommand"},
    {ActionExtensionID::graphicsTrace, "Xcode.BreakpointAction.GraphicsTrace"},
    {ActionExtensionID::appleScript, "Xcode.BreakpointAction.AppleScript"},
    {ActionExtensionID::sound, "Xcode.BreakpointAction.Sound"},
    {ActionExtensionID::openGLError, "Xcode.BreakpointAction.OpenGLError"},
}};

// A linear search from kind to text; a kind with no entry gives an empty view, which would be
// written as an empty identifier attribute.
template <typename Kind, std::size_t N>
std::string_view rawValueOf(const std::array<std::pair<Kind, std::string_view>, N>& table, Kind kind) {
  for (const auto& [candidate, text] : table) {
    if (candidate == kind) return text;
  }
  return {};
}

// The reverse search is exact and case-sensitive: "Xcode.Breakpoint.FileBreakpoint" gives file,
// while any other spelling gives none, which `fromElement` turns into a missing error.
template <typename Kind, std::size_t N>
std::optional<Kind> kindOf(const std::array<std::pair<Kind, std::string_view>, N>& table, std::string_view text) {
  for (const auto& [kind, candidate] : table) {
    if (candidate == text) return kind;
  }
  return std::nullopt;
}

// The two Booleans of a breakpoint's content are "Yes"/"No"; an action's are "YES"/"NO". Each is
// recognised in its own spelling only.
constexpr std::string_view kContentTrue = "Yes";
constexpr std::string_view kContentFalse = "No";
constexpr std::string_view kActionTrue = "YES";
constexpr std::string_view kActionFalse = "NO";

// An optional attribute is written only when set, so a value that was absent on read stays absent
// on save and does not become an empty attribute.
void setIfPresent(XMLElement& element, std::string_view name, const std::optional<std::string>& value) {
  if (value) element.setAttribute(std::string(name), *value);
}

}  // namespace

std::string_view BreakpointProxy::rawValue(BreakpointExtensionID id) { return rawValueOf(kBreakpointKinds, id); }

std::optional<BreakpointExtensionID> BreakpointProxy::breakpointExtensionIDFromRawValue(std::string_view text) {
  return kindOf(kBreakpointKinds, text);
}

std::string_view BreakpointActionProxy::rawValue(ActionExtensionID id) { return rawValueOf(kActionKinds, id); }

std::optional<ActionExtensionID> BreakpointActionProxy::actionExtensionIDFromRawValue(std::string_view text) {
  return kindOf(kActionKinds, text);
}

ActionContent ActionContent::fromElement(const XMLElement& element) {
  ActionContent content;
  content.consoleCommand = element.attribute("consoleCommand");
  content.message = element.attribute("message");
  content.conveyanceType = element.attribute("conveyanceType");
  content.command = element.attribute("command");
  content.arguments = element.attribute("arguments");
  // Only the exact text "YES" reads as true, so "Yes" or "true" read as false. An absent attribute
  // leaves the field unset, so it is not written back.
  if (auto wait = element.attribute("waitUntilDone")) content.waitUntilDone = *wait == kActionTrue;
  content.script = element.attribute("script");
  content.soundName = element.attribute("soundName");
  return content;
}

XMLElement ActionContent::xmlElement() const {
  XMLElement element("ActionContent");
  setIfPresent(element, "consoleCommand", consoleCommand);
  setIfPresent(element, "message", message);
  setIfPresent(element, "conveyanceType", conveyanceType);
  setIfPresent(element, "command", command);
  setIfPresent(element, "arguments", arguments);
  if (waitUntilDone) element.setAttribute("waitUntilDone", std::string(*waitUntilDone ? kActionTrue : kActionFalse));
  setIfPresent(element, "script", script);
  setIfPresent(element, "soundName", soundName);
  return element;
}

BreakpointActionProxy BreakpointActionProxy::fromElement(const XMLElement& element) {
  auto raw = element.attribute("ActionExtensionID");
  // An absent attribute and an unrecognised text are handled alike: both end in the same missing
  // error.
  auto kind = raw ? actionExtensionIDFromRawValue(*raw) : std::nullopt;
  if (!kind) throw XCBreakpointListError::missing("ActionExtensionID");
  return {*kind, ActionContent::fromElement(element.child("ActionContent"))};
}

BreakpointContent BreakpointContent::fromElement(const XMLElement& element) {
  BreakpointContent content;
  // Comparing the optional with "Yes" is false when the attribute is absent, so a missing
  // shouldBeEnabled reads as disabled. "YES" also reads as disabled, since breakpoint content uses
  // the mixed-case spelling.
  content.enabled = element.attribute("shouldBeEnabled") == kContentTrue;
  // A missing ignoreCount becomes "0", and `xmlElement` always writes it, so a file without the
  // attribute gains ignoreCount="0" on save.
  content.ignoreCount = element.attribute("ignoreCount").value_or("0");
  content.continueAfterRunningActions = element.attribute("continueAfterRunningActions") == kContentTrue;
  content.filePath = element.attribute("filePath");
  content.timestamp = element.attribute("timestampString");
  content.startingColumn = element.attribute("startingColumnNumber");
  content.endingColumn = element.attribute("endingColumnNumber");
  content.startingLine = element.attribute("startingLineNumber");
  content.endingLine = element.attribute("endingLineNumber");
  content.breakpointStackSelectionBehavior = element.attribute("breakpointStackSelectionBehavior");
  content.symbol = element.attribute("symbolName");
  content.module = element.attribute("moduleName");
  content.scope = element.attribute("scope");
  content.stopOnStyle = element.attribute("stopOnStyle");
  content.condition = element.attribute("condition");
  for (const auto* action : element.child("Actions").children("BreakpointActionProxy")) {
    content.actions.push_back(BreakpointActionProxy::fromElement(*action));
  }
  // The model keeps nothing of a location element, only how many there are: three
  // BreakpointLocationProxy children give three empty entries, which are written back as three
  // empty elements.
  content.locations.resize(element.child("Locations").children("BreakpointLocationProxy").size());
  return content;
}

XMLElement BreakpointContent::xmlElement() const {
  XMLElement element("BreakpointContent");
  // The two Booleans use the content spelling "Yes"/"No", not the uppercase spelling of actions,
  // and are written whether true or false.
  element.setAttribute("shouldBeEnabled", std::string(enabled ? kContentTrue : kContentFalse));
  element.setAttribute("ignoreCount", ignoreCount);
  element.setAttribute("continueAfterRunningActions",
                       std::string(continueAfterRunningActions ? kContentTrue : kContentFalse));
  setIfPresent(element, "filePath", filePath);
  setIfPresent(element, "timestampString", timestamp);
  setIfPresent(element, "startingColumnNumber", startingColumn);
  setIfPresent(element, "endingColumnNumber", endingColumn);
  setIfPresent(element, "startingLineNumber", startingLine);
  setIfPresent(element, "endingLineNumber", endingLine);
  setIfPresent(element, "breakpointStackSelectionBehavior", breakpointStackSelectionBehavior);
  setIfPresent(element, "symbolName", symbol);
  setIfPresent(element, "moduleName", module);
  setIfPresent(element, "scope", scope);
  setIfPresent(element, "stopOnStyle", stopOnStyle);
  setIfPresent(element, "condition", condition);

  // Actions and Locations are always added, even when empty, so a breakpoint read without them
  // gains two empty elements on save.
  auto& actionsElement = element.addChild(XMLElement("Actions"));
  for (const auto& action : actions) {
    XMLElement proxy("BreakpointActionProxy",
                     {{"ActionExtensionID", std::string(BreakpointActionProxy::rawValue(action.actionExtensionID))}});
    proxy.addChild(action.actionContent.xmlElement());
    actionsElement.addChild(std::move(proxy));
  }
  auto& locationsElement = element.addChild(XMLElement("Locations"));
  for (std::size_t i = 0; i < locations.size(); ++i) locationsElement.addChild(XMLElement("BreakpointLocationProxy"));
  return element;
}

BreakpointProxy BreakpointProxy::fromElement(const XMLElement& element) {
  auto raw = element.attribute("BreakpointExtensionID");
  auto kind = raw ? breakpointExtensionIDFromRawValue(*raw) : std::nullopt;
  if (!kind) throw XCBreakpointListError::missing("BreakpointExtensionID");
  return {*kind, BreakpointContent::fromElement(element.child("BreakpointContent"))};
}

XCBreakpointList::XCBreakpointList(const platform::FilePath& path) {
  if (!path.exists()) throw XCBreakpointListError::notFound(path);
  auto document = XMLDocument::at(path);
  const auto& root = document.root();
  // Returning here leaves type and version unset and the list empty, so writing this object gives
  // a bare Bucket with no attributes and no breakpoints.
  if (root.name() != "Bucket") return;
  type = root.attribute("type");
  version = root.attribute("version");
  for (const auto* proxy : root.child("Breakpoints").children("BreakpointProxy")) {
    // Each parsed proxy gets its own shared object; proxies become shared between lists only
    // through `add` or by copying the list.
    breakpoints.push_back(std::make_shared<BreakpointProxy>(BreakpointProxy::fromElement(*proxy)));
  }
}

std::string XCBreakpointList::rawContents() const {
  XMLDocument document(XMLElement("Bucket"));
  auto& bucket = document.root();
  setIfPresent(bucket, "type", type);
  setIfPresent(bucket, "version", version);
  auto& list = bucket.addChild(XMLElement("Breakpoints"));
  for (const auto& breakpoint : breakpoints) {
    if (!breakpoint) continue;  // an empty slot holds no breakpoint to write
    XMLElement proxy("BreakpointProxy",
                     {{"BreakpointExtensionID", std::string(BreakpointProxy::rawValue(breakpoint->breakpointExtensionID))}});
    proxy.addChild(breakpoint->breakpointContent.xmlElement());
    list.addChild(std::move(proxy));
  }
  return document.xmlXcodeFormat();
}

void XCBreakpointList::write(const platform::FilePath& path, bool /*override*/) {
  // Rendered before the file is touched; the atomic replace leaves the old file on any failure,
  // which is what deleting first with `override` would not.
  path.write(rawContents());
}

// Copies the vector of pointers, not the proxies: a proxy edited through either list changes in
// both, while pushing onto one list leaves the other's length alone.
XCBreakpointList XCBreakpointList::add(std::shared_ptr<BreakpointProxy> breakpointProxy) const {
  auto list = breakpoints;
  list.push_back(std::move(breakpointProxy));
  return XCBreakpointList(type, version, std::move(list));
}

platform::FilePath XCBreakpointList::path(const platform::FilePath& folder) {
  return folder + "Breakpoints_v2.xcbkptlist";
}

bool XCBreakpointList::operator==(const XCBreakpointList& other) const {
  // Type, version and length must match before any breakpoint is compared; breakpoints are then
  // compared pairwise in order.
  if (type != other.type || version != other.version || breakpoints.size() != other.breakpoints.size()) return false;
  for (std::size_t i = 0; i < breakpoints.size(); ++i) {
    const auto& lhs = breakpoints[i];
    const auto& rhs = other.breakpoints[i];
    // The same pointer, including two null slots, counts as equal without being dereferenced. A
    // null slot against a non-null one is unequal; otherwise the two proxies' contents are
    // compared.
    if (lhs == rhs) continue;
    if (!lhs || !rhs || !(*lhs == *rhs)) return false;
  }
  return true;
}

}  // namespace tessel
