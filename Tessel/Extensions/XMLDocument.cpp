#include "Tessel/Extensions/XMLDocument.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "Platform/UnicodeText.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"

namespace tessel {

namespace {

// Deeper trees are refused rather than risking the stack of the recursive conversion and printer;
// Xcode's documents are a few levels deep.
constexpr std::size_t kMaximumDepth = 512;
constexpr std::string_view kIndent = "   ";
constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";

std::string trimmed(std::string_view text) {
  auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(kWhiteSpace);
  return std::string(text.substr(first, last - first + 1));
}

std::size_t offsetOf(const pugi::xml_node& node, std::size_t documentSize) {
  auto offset = node.offset_debug();
  return offset < 0 ? documentSize : static_cast<std::size_t>(offset);
}

// The parser copies the bytes of names, values and texts as they are: those that are no UTF-8, or
// that hold characters XML does not allow, are refused here, as the project file's reader refuses
// them, so that a document is never read into a model that cannot be written back.
void checkText(std::string_view text, const pugi::xml_node& node, std::string_view what, std::size_t documentSize) {
  if (const platform::TextFault fault = platform::xmlTextFault(text); fault != platform::TextFault::none) [[unlikely]] {
    std::string reason(what);
    if (what != "the element's name") reason.append(" of element \"").append(node.name()).append("\"");
    throw XMLParseError(reason.append(" ").append(platform::describe(fault)), offsetOf(node, documentSize));
  }
}

// A character reference to a character XML does not allow (the zero character above all, which the
// parser would silently take for the end of the text) makes the document not well-formed. `text`
// starts at byte `offset` of the document; the error names the byte where the reference starts.
void checkReferencesIn(std::string_view text, std::size_t offset) {
  for (auto at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && text[i] == 'x';
    if (hex) ++i;
    std::uint32_t value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] != ';'; ++i) {
      const char c = text[i];
      int digit = -1;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (hex && c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (hex && c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      }
      if (digit < 0) break;
      digits = true;
      value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit), 0x110000);
    }
    if (!digits || i == text.size() || text[i] != ';') continue;  // not a reference; the parser judges
    if (!platform::isXMLCharacter(value)) {
      throw XMLParseError("a character reference to a character that XML cannot hold", offset + at);
    }
  }
}

// References count only where the parser decodes them, in attribute values and text: a comment, a
// CDATA section or a processing instruction that mentions one is well-formed. Those places are
// found by a second parse, in place in a copy of the bytes, that leaves values exactly as they stand
// (no references decoded, no line ends or white space changed), so that a value's place in the copy
// is its place in the document. The tree is walked without recursion (the depth is judged later).
void checkCharacterReferences(std::string_view bytes) {
  if (bytes.find("&#") == std::string_view::npos) return;
  std::string copy(bytes);
  pugi::xml_document raw;
  constexpr unsigned kVerbatim =
      pugi::parse_default & ~(pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute);
  if (!raw.load_buffer_inplace(copy.data(), copy.size(), kVerbatim, pugi::encoding_auto)) {
    checkReferencesIn(bytes, 0);
    return;
  }
  // A document in another encoding is parsed from a converted copy, whose places are not the
  // document's: its values are told by the place of their element or text.
  const auto placeOf = [&](const char* value, const pugi::xml_node& node) {
    const auto start = reinterpret_cast<std::uintptr_t>(copy.data());
    const auto at = reinterpret_cast<std::uintptr_t>(value);
    return at >= start && at < start + copy.size() ? static_cast<std::size_t>(at - start)
                                                   : offsetOf(node, bytes.size());
  };
  pugi::xml_node node = raw.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      for (const auto& attribute : node.attributes()) {
        checkReferencesIn(attribute.value(), placeOf(attribute.value(), node));
      }
    } else if (node.type() == pugi::node_pcdata) {
      checkReferencesIn(node.value(), placeOf(node.value(), node));
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
}

XMLElement convert(const pugi::xml_node& node, std::size_t depth, std::size_t documentSize) {
  if (depth > kMaximumDepth) {
    throw XMLParseError("elements nested deeper than " + std::to_string(kMaximumDepth) + " levels",
                        offsetOf(node, documentSize));
  }
  checkText(node.name(), node, "the element's name", documentSize);
  XMLElement element(node.name());
  for (const auto& attribute : node.attributes()) {
    checkText(attribute.name(), node, "an attribute's name", documentSize);
    checkText(attribute.value(), node, std::string("attribute \"") + attribute.name() + "\"", documentSize);
    if (!element.attributes().emplace(attribute.name(), attribute.value()).second) {
      auto offset = node.offset_debug();
      throw XMLParseError(std::string("attribute \"") + attribute.name() + "\" given twice",
                          offset < 0 ? documentSize : static_cast<std::size_t>(offset));
    }
  }
  std::string text;
  bool hasText = false;
  for (const auto& child : node.children()) {
    switch (child.type()) {
      case pugi::node_element: element.addChild(convert(child, depth + 1, documentSize)); break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        text += child.value();
        hasText = true;
        break;
      default: break;
    }
  }
  if (hasText) {
    checkText(text, node, "the text", documentSize);
    std::string value = trimmed(text);
    if (!value.empty()) element.setValue(std::move(value));
  }
  return element;
}

// The order in which Xcode writes the attributes of these elements; attributes outside an
// element's row, and all attributes of other elements, follow in code-point order of their names.
const std::map<std::string_view, std::vector<std::string_view>, std::less<>>& attributesOrder() {
  static const std::map<std::string_view, std::vector<std::string_view>, std::less<>> table = {
      {"BuildAction", {"parallelizeBuildables", "buildImplicitDependencies", "runPostActionsOnFailure"}},
      {"BuildActionEntry",
       {"buildForTesting", "buildForRunning", "buildForProfiling", "buildForArchiving", "buildForAnalyzing"}},
      {"BuildableReference",
       {"BuildableIdentifier", "BlueprintIdentifier", "BuildableName", "BlueprintName", "ReferencedContainer"}},
      {"TestAction",
       {"buildConfiguration", "selectedDebuggerIdentifier", "selectedLauncherIdentifier", "customLLDBInitFile",
        "language", "shouldUseLaunchSchemeArgsEnv", "disableMainThreadChecker", "region", "codeCoverageEnabled",
        "onlyGenerateCoverageForSpecifiedTargets"}},
      {"LaunchAction",
       {"buildConfiguration", "selectedDebuggerIdentifier", "selectedLauncherIdentifier", "customLLDBInitFile",
        "disableMainThreadChecker", "disablePerformanceAntipatternChecker", "language", "region", "launchStyle",
        "askForAppToLaunch", "useCustomWorkingDirectory", "customWorkingDirectory",
        "ignoresPersistentStateOnLaunch", "debugDocumentVersioning", "debugServiceExtension",
        "enableGPUFrameCaptureMode", "enableGPUValidationMode", "allowLocationSimulation",
        "storeKitConfigurationFileReference"}},
      {"ProfileAction",
       {"buildConfiguration", "shouldUseLaunchSchemeArgsEnv", "savedToolIdentifier", "useCustomWorkingDirectory",
        "customWorkingDirectory", "ignoresPersistentStateOnLaunch", "debugDocumentVersioning",
        "enableTestabilityWhenProfilingTests"}},
      {"ActionContent", {"title", "scriptText", "message", "conveyanceType"}},
      {"EnvironmentVariable", {"key", "value", "isEnabled"}},
      {"TestableReference", {"skipped", "parallelizable", "testExecutionOrdering"}},
      {"BreakpointContent",
       {"shouldBeEnabled", "ignoreCount", "continueAfterRunningActions", "breakpointStackSelectionBehavior",
        "scope", "stopOnStyle", "symbolName", "moduleName"}},
      {"RemoteRunnable", {"runnableDebuggingMode", "BundleIdentifier", "RemotePath"}},
      {"Scheme", {"LastUpgradeVersion", "wasCreatedForAppExtension", "version"}},
  };
  return table;
}

void appendIndent(std::string& out, std::size_t level) {
  for (std::size_t i = 0; i < level; ++i) out += kIndent;
}

// The document would not be well-formed, or not read back as it was: refused, naming the element
// and the attribute (none for the element's own text).
void appendEscapedOrRefuse(std::string& out, std::string_view value, const XMLElement& element,
                           std::string_view attribute) {
  if (const platform::TextFault fault = platform::appendEscapedXML(out, value, platform::XMLEscapes::attribute);
      fault != platform::TextFault::none) [[unlikely]] {
    throw TesselWritingError::invalidText({}, element.name(), std::string(attribute), false, fault);
  }
}

void appendAttribute(std::string& out, std::size_t level, const XMLElement& element, std::string_view name,
                     std::string_view value) {
  out += '\n';
  appendIndent(out, level + 1);
  out += name;
  out += " = \"";
  appendEscapedOrRefuse(out, value, element, name);
  out += '"';
}

void appendElement(std::string& out, const XMLElement& element, std::size_t level) {
  appendIndent(out, level);
  out += '<';
  out += element.name();

  const auto& attributes = element.attributes();
  if (!attributes.empty()) {
    const auto& table = attributesOrder();
    auto row = table.find(element.name());
    const std::vector<std::string_view>* order = row == table.end() ? nullptr : &row->second;
    if (order) {
      for (auto name : *order) {
        auto found = attributes.find(name);
        if (found != attributes.end()) appendAttribute(out, level, element, found->first, found->second);
      }
    }
    // The map is in code-point order already; skip those the row has written.
    for (const auto& [name, value] : attributes) {
      if (order && std::find(order->begin(), order->end(), name) != order->end()) continue;
      appendAttribute(out, level, element, name, value);
    }
  }
  out += ">\n";

  if (!element.children().empty()) {
    for (const auto& child : element.children()) {
      appendElement(out, child, level + 1);
      out += '\n';
    }
  } else if (element.value()) {
    // On a line of its own; reading trims the indentation and line breaks around it again.
    appendIndent(out, level + 1);
    appendEscapedOrRefuse(out, *element.value(), element, {});
    out += '\n';
  }

  appendIndent(out, level);
  out += "</";
  out += element.name();
  out += '>';
}

}  // namespace

std::string XMLParseError::description() const {
  std::string text;
  if (!path_.empty()) text = "Cannot read " + path_ + ": ";
  return text + "XML parse error at byte " + std::to_string(offset_) + ": " + reason_;
}

XMLDocument XMLDocument::parse(std::string_view bytes) {
  pugi::xml_document document;
  auto result = document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result) throw XMLParseError(result.description(), static_cast<std::size_t>(result.offset));
  checkCharacterReferences(bytes);
  auto root = document.document_element();
  if (!root) throw XMLParseError("no root element", bytes.size());
  return XMLDocument(convert(root, 0, bytes.size()));
}

std::string XMLDocument::xmlXcodeFormat() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  appendElement(out, root_, 0);
  out += '\n';
  return out;
}

std::string escapeXMLAttribute(std::string_view value) {
  std::string out;
  if (const platform::TextFault fault = platform::appendEscapedXML(out, value, platform::XMLEscapes::attribute);
      fault != platform::TextFault::none) {
    throw TesselWritingError::invalidText({}, {}, {}, false, fault);
  }
  return out;
}

}  // namespace tessel
