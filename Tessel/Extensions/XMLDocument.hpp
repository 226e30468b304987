#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Platform/Error.hpp"
#include "Tessel/Extensions/XMLElement.hpp"

namespace platform {
class FilePath;
}

namespace tessel {

// Bytes that are not a well-formed XML document, with the parser's reason and the byte offset at
// which it stopped.
class XMLParseError : public platform::Error {
 public:
  XMLParseError(std::string reason, std::size_t offset) : reason_(std::move(reason)), offset_(offset) {}

  const std::string& reason() const { return reason_; }
  std::size_t offset() const { return offset_; }
  // The file the document was read from; empty when the caller parsed bytes of no file.
  const std::string& path() const { return path_; }
  // The same error, naming the file it was read from.
  XMLParseError inFile(std::string path) const {
    XMLParseError error = *this;
    error.path_ = std::move(path);
    return error;
  }

  std::string domain() const override { return "Tessel.XMLParseError"; }
  int code() const override { return 0; }
  // "XML parse error at byte 12: <reason>"; with a file, "Cannot read <path>: " before it, as for
  // the file errors.
  std::string description() const override;
  // The reason and place are what a user needs to mend the file.
  std::string localizedDescription() const override { return description(); }

 private:
  std::string reason_;
  std::size_t offset_;
  std::string path_;
};

// An XML document: the root element and its tree. Every document of the system has the default
// header (version 1.0, UTF-8).
class XMLDocument {
 public:
  explicit XMLDocument(XMLElement root) : root_(std::move(root)) {}

  // Parses bytes, in UTF-8 or in another encoding the parser finds by a byte-order mark, by the
  // first characters or by the declaration (UTF-16 and UTF-32 of either byte order, Latin-1): a
  // document in another encoding reads as its UTF-8 form does. Element values are trimmed of
  // surrounding white space; comments, processing instructions and the document type are skipped;
  // entities and character references are decoded. Throws XMLParseError for text that is not
  // well-formed or has no root element, and for names, attribute values and texts that are not
  // UTF-8 (in UTF-16, a surrogate that is not one of a pair) or hold characters XML cannot hold,
  // also as character references (the parser itself does not look at the bytes of a text).
  // Comments, CDATA sections and processing instructions hold no references: what they mention is
  // not looked at. The error's offset is that of the byte of `bytes`, whatever their encoding.
  static XMLDocument parse(std::string_view bytes);
  // Reads the file and parses its bytes. Throws the file's reading failure, and XMLParseError
  // naming the file.
  static XMLDocument at(const platform::FilePath& path);

  const XMLElement& root() const { return root_; }
  XMLElement& root() { return root_; }

  // The whole document in Xcode's layout: the declaration line, every attribute on a line of its
  // own in the element's fixed attribute order, three spaces of indentation per level, an opening
  // and a closing tag for every element, and a final line feed. Throws
  // TesselWritingError::invalidText, naming the element and attribute, for a text that XML cannot
  // hold, so that nothing that is not well-formed is written.
  std::string xmlXcodeFormat() const;

 private:
  XMLElement root_;
};

// An attribute value (or element text) escaped as Xcode writes it: "&", "<", ">", "'" and the
// double quote as entities, and line feed, tab and carriage return as character references, so that
// the text reads back unchanged. A text that XML cannot hold (a zero or other control character,
// bytes that are not UTF-8, U+FFFE or U+FFFF) throws TesselWritingError::invalidText.
std::string escapeXMLAttribute(std::string_view value);

}  // namespace tessel
