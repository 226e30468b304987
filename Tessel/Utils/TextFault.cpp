/*
 * Scans a text for the first fault that keeps it out of a written document, and describes such a
 * fault as a phrase. Both scanners step over ASCII bytes one at a time and over longer UTF-8
 * sequences by the length platform::utf8SequenceLength reports, where zero means invalid. The XML
 * scanner also refuses control characters other than tab, line feed and carriage return, and the
 * two noncharacters that isXMLNonCharacter detects.
 */
#include "Tessel/Utils/TextFault.hpp"

namespace tessel {

TextFault textFault(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) return TextFault::zeroCharacter;
    if (c < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = platform::utf8SequenceLength(text, i);
    if (length == 0) return TextFault::invalidUTF8;
    i += length;
  }
  return TextFault::none;
}

TextFault xmlTextFault(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x80) {
      ++i;
    } else if (c == 0) {
      return TextFault::zeroCharacter;
    } else if (c < 0x20) {
      if (c != '\t' && c != '\n' && c != '\r') return TextFault::notXMLCharacter;
      ++i;
    } else {
      const std::size_t length = platform::utf8SequenceLength(text, i);
      if (length == 0) return TextFault::invalidUTF8;
      if (isXMLNonCharacter(text, i, length)) return TextFault::notXMLCharacter;
      i += length;
    }
  }
  return TextFault::none;
}

std::string_view describe(TextFault fault) {
  switch (fault) {
    case TextFault::none: break;
    case TextFault::zeroCharacter: return "holds a zero character";
    case TextFault::invalidUTF8: return "is not valid UTF-8";
    case TextFault::notXMLCharacter: return "holds a character that XML cannot hold";
  }
  // none breaks out of the switch and reaches this phrase.
  return "is valid";
}

}  // namespace tessel
