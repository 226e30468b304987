#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Platform/UnicodeText.hpp"
#include "Tessel/Errors/XCBreakpointListError.hpp"
#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Project/XCBreakpointList.hpp"
#include "Tessel/Workspace/XCWorkspaceData.hpp"
#include "tests/Tessel/Extensions/TextEncodings.hpp"

namespace {

struct Refusal {
  std::size_t offset;
  std::string reason;
};

std::variant<tessel::XMLElement, Refusal> outcome(std::string_view bytes) {
  try {
    return tessel::XMLDocument::parse(bytes).root();
  } catch (const tessel::XMLParseError& error) {
    return Refusal{error.offset(), error.reason()};
  }
}

// A text read as UTF-8 and the same text saved as UTF-16 read as one document, or are refused for
// one reason at the same character: the byte of the UTF-16 file that holds the character whose
// UTF-8 form holds the UTF-8 refusal's byte. Each starts with its byte-order mark, so that neither
// is taken for another encoding.
void checkUTF16FormReadsAsUTF8FormDoes(std::string_view text, bool bigEndian) {
  if (!platform::isValidUtf8(text)) return;
  const auto encoding = bigEndian ? testing_support::TextEncoding::utf16BE : testing_support::TextEncoding::utf16LE;
  const std::string utf8 = "\xEF\xBB\xBF" + std::string(text);
  const std::string utf16 = (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + *testing_support::encodedText(text, encoding);
  const auto expected = outcome(utf8);
  const auto read = outcome(utf16);
  if (const auto* root = std::get_if<tessel::XMLElement>(&expected)) {
    const auto* same = std::get_if<tessel::XMLElement>(&read);
    if (!same || !(*same == *root)) __builtin_trap();
    return;
  }
  const auto* refusal = std::get_if<Refusal>(&read);
  const auto& reason = std::get<Refusal>(expected);
  if (!refusal || refusal->reason != reason.reason) __builtin_trap();
  std::size_t at = 3;  // the UTF-8 byte-order mark
  std::size_t place = 2;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > reason.offset) break;
    at += length;
    place += length == 4 ? 4 : 2;
  }
  if (refusal->offset != place) __builtin_trap();
}

}  // namespace

// The XML reader either gives a tree or throws XMLParseError; the workspace and breakpoint readers
// either read the tree or throw their own errors; printing any tree that was read never fails; and
// a text saved as UTF-16 reads as it does in UTF-8. Any other exception, crash, hang or leak is a
// finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Either byte order; but a UTF-16 LE byte-order mark and a zero character make the UTF-32 LE one.
  checkUTF16FormReadsAsUTF8FormDoes(bytes, size % 2 == 1 || bytes.starts_with('\0'));
  try {
    auto document = tessel::XMLDocument::parse(bytes);
    (void)document.xmlXcodeFormat();
    try {
      std::vector<tessel::XCWorkspaceDataElement> children;
      for (const auto& child : document.root().children()) {
        children.push_back(tessel::XCWorkspaceDataElement::fromElement(child));
      }
      (void)tessel::XCWorkspaceData(std::move(children)).rawContents();
    } catch (const tessel::XCWorkspaceDataElement::Error&) {
    } catch (const tessel::XCWorkspaceDataFileRef::Error&) {
    } catch (const tessel::XCWorkspaceDataGroup::Error&) {
    }
    try {
      tessel::XCBreakpointList list(std::nullopt, std::nullopt, {});
      for (const auto* proxy : document.root().child("Breakpoints").children("BreakpointProxy")) {
        list = list.add(std::make_shared<tessel::XCBreakpointList::BreakpointProxy>(
            tessel::XCBreakpointList::BreakpointProxy::fromElement(*proxy)));
      }
      (void)list.rawContents();
    } catch (const tessel::XCBreakpointListError&) {
    }
  } catch (const tessel::XMLParseError&) {
  }
  return 0;
}
