#include "Tessel/Extensions/XMLDocument.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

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

XMLElement convert(const pugi::xml_node& node, std::size_t depth, std::size_t documentSize) {
  if (depth > kMaximumDepth) {
    auto offset = node.offset_debug();
    throw XMLParseError("elements nested deeper than " + std::to_string(kMaximumDepth) + " levels",
                        offset < 0 ? documentSize : static_cast<std::size_t>(offset));
  }
  XMLElement element(node.name());
  for (const auto& attribute : node.attributes()) {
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

void appendAttribute(std::string& out, std::size_t level, std::string_view name, std::string_view value) {
  out += '\n';
  appendIndent(out, level + 1);
  out += name;
  out += " = \"";
  out += escapeXMLAttribute(value);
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
        if (found != attributes.end()) appendAttribute(out, level, found->first, found->second);
      }
    }
    // The map is in code-point order already; skip those the row has written.
    for (const auto& [name, value] : attributes) {
      if (order && std::find(order->begin(), order->end(), name) != order->end()) continue;
      appendAttribute(out, level, name, value);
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
    out += escapeXMLAttribute(*element.value());
    out += '\n';
  }

  appendIndent(out, level);
  out += "</";
  out += element.name();
  out += '>';
}

}  // namespace

std::string XMLParseError::description() const {
  return "XML parse error at byte " + std::to_string(offset_) + ": " + reason_;
}

XMLDocument XMLDocument::parse(std::string_view bytes) {
  pugi::xml_document document;
  auto result = document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result) throw XMLParseError(result.description(), static_cast<std::size_t>(result.offset));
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
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      // Tab and carriage return would be turned into spaces by a reader's attribute-value
      // normalisation; as references they survive.
      case '\t': out += "&#9;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace tessel
