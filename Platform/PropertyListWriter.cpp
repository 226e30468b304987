/*
 * Writes a property list as XML text by recursing over its values, with one tab of indentation per
 * nesting level. Texts and keys are escaped and checked in the same pass, and a text that XML
 * cannot hold throws PropertyListTextError. Each enclosing dictionary the error passes through
 * records its own key only if no key is set yet, so the innermost key is the one reported.
 * Dictionary entries are written in key-byte order without being copied.
 */
#include "Platform/PropertyListWriter.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include "Platform/UnicodeText.hpp"

namespace platform {

namespace {

void appendIndent(std::string& out, std::size_t level) { out.append(level, '\t'); }

// Escapes as it copies, and refuses in the same pass what XML cannot hold.
void appendEscaped(std::string& out, std::string_view text, bool isKey = false) {
  // With the markup set, only "&", "<" and ">" are replaced; quotes, tabs and line feeds are
  // copied unchanged.
  if (const TextFault fault = appendEscapedXML(out, text, XMLEscapes::markup); fault != TextFault::none) [[unlikely]] {
    throw PropertyListTextError(fault, isKey);
  }
}

void appendReal(std::string& out, double number) {
  if (std::isnan(number)) {
    out += "nan";
  } else if (std::isinf(number)) {
    out += number < 0 ? "-infinity" : "+infinity";
  } else {
    std::array<char, 64> buffer{};
    // to_chars without a precision gives the shortest text that reads back as the same double, so
    // 0.1 is written as "0.1". 64 characters is more than any such text needs.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    out.append(buffer.data(), result.ptr);
  }
}

void appendDate(std::string& out, const PlistDate& date) {
  // Seconds since 2001-01-01T00:00:00Z, which is 978307200 seconds after the Unix epoch.
  constexpr double kReferenceDateOffset = 978307200.0;
  // floor rounds toward earlier times. A date half a second before the reference date, -0.5,
  // becomes 978307199 and is written as 2000-12-31T23:59:59Z.
  const auto seconds = static_cast<std::time_t>(std::floor(date.secondsSinceReferenceDate + kReferenceDateOffset));
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  std::array<char, 96> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  out += buffer.data();
}

void appendData(std::string& out, const PlistData& data, std::size_t level) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  // Every 3 bytes, or the part of them left at the end, become 4 characters. For example, 4 bytes
  // give 8 characters, the last two being "==".
  encoded.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::uint32_t a = data[i];
    const std::uint32_t b = i + 1 < data.size() ? data[i + 1] : 0;
    const std::uint32_t c = i + 2 < data.size() ? data[i + 2] : 0;
    const std::uint32_t triple = (a << 16) | (b << 8) | c;
    encoded += kAlphabet[(triple >> 18) & 63];
    encoded += kAlphabet[(triple >> 12) & 63];
    encoded += i + 1 < data.size() ? kAlphabet[(triple >> 6) & 63] : '=';
    encoded += i + 2 < data.size() ? kAlphabet[triple & 63] : '=';
  }
  // Lines fill 76 columns, a tab counting as 8; deep levels still get a few characters a line.
  const std::size_t indentWidth = 8 * level;
  // For example, level 2 indents 16 columns and leaves 60 characters per line. From level 9 on,
  // where 72 + 4 reaches 76, every line holds 4 characters.
  const std::size_t lineLength = indentWidth + 4 < 76 ? 76 - indentWidth : 4;
  out += "<data>\n";
  // Empty data writes no lines, only the opening tag and the indented closing tag.
  for (std::size_t start = 0; start < encoded.size(); start += lineLength) {
    appendIndent(out, level);
    out.append(encoded, start, lineLength);
    out += '\n';
  }
  appendIndent(out, level);
  out += "</data>";
}

void appendValue(std::string& out, const PropertyList& value, std::size_t level) {
  switch (value.type()) {
    case PropertyList::Type::string:
      out += "<string>";
      appendEscaped(out, *value.string());
      out += "</string>";
      break;
    case PropertyList::Type::integer:
      out += "<integer>";
      out += value.integerText();
      out += "</integer>";
      break;
    case PropertyList::Type::real:
      out += "<real>";
      appendReal(out, *value.real());
      out += "</real>";
      break;
    case PropertyList::Type::boolean: out += *value.boolean() ? "<true/>" : "<false/>"; break;
    case PropertyList::Type::date:
      out += "<date>";
      appendDate(out, *value.date());
      out += "</date>";
      break;
    case PropertyList::Type::data: appendData(out, *value.data(), level); break;
    case PropertyList::Type::array: {
      const auto& items = *value.array();
      if (items.empty()) {
        out += "<array/>";
        break;
      }
      out += "<array>\n";
      for (const auto& item : items) {
        appendIndent(out, level + 1);
        appendValue(out, item, level + 1);
        out += '\n';
      }
      appendIndent(out, level);
      out += "</array>";
      break;
    }
    case PropertyList::Type::dictionary: {
      const auto& entries = *value.dictionary();
      if (entries.empty()) {
        out += "<dict/>";
        break;
      }
      // Pointers are sorted so that the entries are not copied. std::sort is not stable, so
      // entries with equal keys are written in an unspecified order.
      std::vector<const std::pair<std::string, PropertyList>*> sorted;
      sorted.reserve(entries.size());
      for (const auto& entry : entries) sorted.push_back(&entry);
      std::sort(sorted.begin(), sorted.end(), [](const auto* lhs, const auto* rhs) { return lhs->first < rhs->first; });
      out += "<dict>\n";
      for (const auto* entry : sorted) {
        appendIndent(out, level + 1);
        out += "<key>";
        appendEscaped(out, entry->first, true);  // a faulty key is named by the dictionary above
        out += "</key>\n";
        appendIndent(out, level + 1);
        try {
          appendValue(out, entry->second, level + 1);
        } catch (PropertyListTextError& error) {
          if (!error.key()) error.setKey(entry->first);
          throw;
        }
        out += '\n';
      }
      appendIndent(out, level);
      out += "</dict>";
      break;
    }
  }
}

}  // namespace

std::string PropertyListTextError::description() const {
  std::string text = "Cannot write a property list: ";
  text += inKey_ ? "a key" : "the text";
  // For example: "Cannot write a property list: the text of "name" is not valid UTF-8", or "a key
  // in "parent" holds a zero character" when the key itself is at fault.
  if (key_) text += (inKey_ ? " in \"" : " of \"") + *key_ + "\"";
  text += " ";
  text += describe(fault_);
  return text;
}

std::string writeXMLPropertyList(const PropertyList& value) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  // The top value is written at level 0 with no indentation. If it throws, the partly built text
  // is discarded along with the exception.
  appendValue(out, value, 0);
  out += "\n</plist>\n";
  return out;
}

}  // namespace platform
