#include "Tessel/Extensions/XMLDocument.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string_view>
#include <vector>

#include "Platform/FilePath.hpp"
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

// The place of a node in the text the parser read; `end` when the parser cannot tell it.
std::size_t offsetOf(const pugi::xml_node& node, std::size_t end) {
  auto offset = node.offset_debug();
  return offset < 0 ? end : static_cast<std::size_t>(offset);
}

// The parser copies the bytes of names, values and texts as they are: those that are no UTF-8, or
// that hold characters XML does not allow, are refused here, as the project file's reader refuses
// them, so that a document is never read into a model that cannot be written back.
void checkText(std::string_view text, const pugi::xml_node& node, std::string_view what, std::size_t end) {
  if (const platform::TextFault fault = platform::xmlTextFault(text); fault != platform::TextFault::none) [[unlikely]] {
    std::string reason(what);
    if (what != "the element's name") reason.append(" of element \"").append(node.name()).append("\"");
    throw XMLParseError(reason.append(" ").append(platform::describe(fault)), offsetOf(node, end));
  }
}

// Where in `text` the first character reference to a character XML does not allow starts (the zero
// character above all, which the parser would silently take for the end of the text, and values
// past U+10FFFF, which it would wrap round to another character), or npos.
std::size_t forbiddenReferenceIn(std::string_view text) {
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
    if (!platform::isXMLCharacter(value)) return at;
  }
  return std::string_view::npos;
}

// References count only where the parser decodes them, in attribute values and text: a comment, a
// CDATA section or a processing instruction that mentions one is well-formed. Those places are
// found by a second parse that leaves values exactly as they stand in the text the parser reads (no
// references decoded, no line ends or white space changed), so that a reference is told at its own
// place there. That text is the document's bytes, or the parser's UTF-8 copy of a document in
// another encoding, which has no "&#" to look for beforehand. The tree is walked without recursion
// (the depth is judged later).
void checkCharacterReferences(std::string_view bytes, pugi::xml_encoding encoding, std::size_t end) {
  if (encoding == pugi::encoding_utf8 && bytes.find("&#") == std::string_view::npos) return;
  pugi::xml_document raw;
  constexpr unsigned kVerbatim =
      pugi::parse_default & ~(pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute);
  // The same text the first parse read, so the two agree on every place: the bytes, or the same copy.
  if (const auto result = raw.load_buffer(bytes.data(), bytes.size(), kVerbatim, encoding); !result) {
    throw XMLParseError(result.description(), static_cast<std::size_t>(result.offset));
  }
  // A value stands in the same text as `anchor`, the name or value whose place the parser tells.
  const auto refuse = [end](const pugi::xml_node& node, const char* anchor, const char* value, std::size_t at) {
    const auto offset = node.offset_debug();
    throw XMLParseError("a character reference to a character that XML cannot hold",
                        offset < 0 ? end : static_cast<std::size_t>(offset + (value - anchor)) + at);
  };
  pugi::xml_node node = raw.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      for (const auto& attribute : node.attributes()) {
        const auto at = forbiddenReferenceIn(attribute.value());
        if (at != std::string_view::npos) refuse(node, node.name(), attribute.value(), at);
      }
    } else if (node.type() == pugi::node_pcdata) {
      const auto at = forbiddenReferenceIn(node.value());
      if (at != std::string_view::npos) refuse(node, node.value(), node.value(), at);
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
}

// The characters of a document in the encoding the parser found, as the parser turns them into
// UTF-8: for each, its place and length in the document and its length in the parser's copy. The
// parser drops a UTF-16 surrogate that is not one of a pair (none in the copy), and a last byte
// that makes no whole unit (not visited). Stops when `visit` gives false.
template <class Visit>
void forEachCharacter(std::string_view bytes, pugi::xml_encoding encoding, Visit&& visit) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  const auto utf8Length = [](std::uint32_t c) -> std::size_t {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  };
  switch (encoding) {
    case pugi::encoding_utf16_le:
    case pugi::encoding_utf16_be: {
      const bool big = encoding == pugi::encoding_utf16_be;
      const auto unit = [&](std::size_t i) { return big ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i); };
      for (std::size_t i = 0; i + 1 < bytes.size();) {
        const std::uint32_t lead = unit(i);
        std::size_t length = 2;
        std::size_t copied = utf8Length(lead);
        if (lead >= 0xD800 && lead < 0xE000) {
          const bool pair = lead < 0xDC00 && i + 3 < bytes.size() && (unit(i + 2) & 0xFC00) == 0xDC00;
          length = pair ? 4 : 2;
          copied = pair ? 4 : 0;
        }
        if (!visit(i, length, copied)) return;
        i += length;
      }
      return;
    }
    case pugi::encoding_utf32_le:
    case pugi::encoding_utf32_be: {
      const bool big = encoding == pugi::encoding_utf32_be;
      for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const std::uint32_t c = big ? byte(i) << 24 | byte(i + 1) << 16 | byte(i + 2) << 8 | byte(i + 3)
                                    : byte(i + 3) << 24 | byte(i + 2) << 16 | byte(i + 1) << 8 | byte(i);
        if (!visit(i, 4, utf8Length(c))) return;
      }
      return;
    }
    case pugi::encoding_latin1:
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!visit(i, 1, utf8Length(byte(i)))) return;
      }
      return;
    default:  // UTF-8, read as it is
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!visit(i, 1, 1)) return;
      }
      return;
  }
}

// The place in the document's bytes of a place in the parser's copy; the end of the document for
// one past the copy's end.
std::size_t placeInDocument(std::string_view bytes, pugi::xml_encoding encoding, std::size_t parsed) {
  std::size_t copied = 0;
  std::size_t place = bytes.size();
  forEachCharacter(bytes, encoding, [&](std::size_t at, std::size_t, std::size_t length) {
    if (copied + length > parsed) {
      place = at;
      return false;
    }
    copied += length;
    return true;
  });
  return place;
}

// The parser would leave out a UTF-16 surrogate that is not one of a pair, and a value holding one
// would be read and written back without it: such a document is refused, as a UTF-8 one holding
// bytes that are not UTF-8 is.
void checkEveryUnitIsRead(std::string_view bytes, pugi::xml_encoding encoding) {
  forEachCharacter(bytes, encoding, [](std::size_t at, std::size_t, std::size_t length) {
    if (length == 0) throw XMLParseError("a UTF-16 surrogate that is not one of a pair", at);
    return true;
  });
}

XMLElement convert(const pugi::xml_node& node, std::size_t depth, std::size_t end) {
  if (depth > kMaximumDepth) {
    throw XMLParseError("elements nested deeper than " + std::to_string(kMaximumDepth) + " levels",
                        offsetOf(node, end));
  }
  checkText(node.name(), node, "the element's name", end);
  XMLElement element(node.name());
  for (const auto& attribute : node.attributes()) {
    checkText(attribute.name(), node, "an attribute's name", end);
    checkText(attribute.value(), node, std::string("attribute \"") + attribute.name() + "\"", end);
    if (!element.attributes().emplace(attribute.name(), attribute.value()).second) {
      throw XMLParseError(std::string("attribute \"") + attribute.name() + "\" given twice", offsetOf(node, end));
    }
  }
  std::string text;
  bool hasText = false;
  for (const auto& child : node.children()) {
    switch (child.type()) {
      case pugi::node_element: element.addChild(convert(child, depth + 1, end)); break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        text += child.value();
        hasText = true;
        break;
      default: break;
    }
  }
  if (hasText) {
    checkText(text, node, "the text", end);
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

namespace {

// The document the parser read, checked and converted; errors name places in the text the parser
// read, and `end` for its end.
XMLDocument checkedDocument(const pugi::xml_document& document, const pugi::xml_parse_result& result,
                            std::string_view bytes, std::size_t end) {
  if (!result) throw XMLParseError(result.description(), static_cast<std::size_t>(result.offset));
  checkCharacterReferences(bytes, result.encoding, end);
  auto root = document.document_element();
  if (!root) throw XMLParseError("no root element", end);
  return XMLDocument(convert(root, 0, end));
}

}  // namespace

XMLDocument XMLDocument::parse(std::string_view bytes) {
  pugi::xml_document document;
  const auto result = document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (result.encoding == pugi::encoding_utf8) return checkedDocument(document, result, bytes, bytes.size());
  // A document in another encoding the parser reads from a UTF-8 copy of it, checked as a UTF-8
  // document is; its errors are told at the bytes of the file, where the user looks for them.
  if (result.encoding == pugi::encoding_utf16_le || result.encoding == pugi::encoding_utf16_be) {
    checkEveryUnitIsRead(bytes, result.encoding);
  }
  try {
    return checkedDocument(document, result, bytes, std::numeric_limits<std::size_t>::max());
  } catch (const XMLParseError& error) {
    throw XMLParseError(error.reason(), placeInDocument(bytes, result.encoding, error.offset()));
  }
}

XMLDocument XMLDocument::at(const platform::FilePath& path) {
  const std::string bytes = path.read();
  try {
    return parse(bytes);
  } catch (const XMLParseError& error) {
    throw error.inFile(path.string());
  }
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
