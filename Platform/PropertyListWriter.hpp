#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Error.hpp"
#include "Platform/PropertyList.hpp"
#include "Platform/UnicodeText.hpp"

namespace platform {

// A text or key that an XML property list cannot hold: it holds a zero character or another control
// character XML does not allow (tab, line feed and carriage return are allowed), U+FFFE or U+FFFF,
// or it is not valid UTF-8. `key` is the innermost dictionary key above the text (none at the top);
// `inKey` tells that the key itself is the text.
class PropertyListTextError : public Error {
 public:
  PropertyListTextError(TextFault fault, bool inKey) : fault_(fault), inKey_(inKey) {}

  TextFault fault() const { return fault_; }
  bool inKey() const { return inKey_; }
  const std::optional<std::string>& key() const { return key_; }
  void setKey(std::string key) { key_ = std::move(key); }

  std::string domain() const override { return "Platform.PropertyListTextError"; }
  int code() const override { return static_cast<int>(fault_); }
  // "Cannot write a property list: the text of "key" is not valid UTF-8"
  std::string description() const override;
  // What is wrong with which key is what a user needs to mend the value.
  std::string localizedDescription() const override { return description(); }

 private:
  TextFault fault_;
  bool inKey_;
  std::optional<std::string> key_;
};

// The value as an XML property list in the layout of the platform's own writer: the XML
// declaration, the DOCTYPE and <plist version="1.0"> lines, one tab of indentation per level,
// dictionary keys sorted by their bytes, "<dict/>" and "<array/>" for empty containers, "&", "<"
// and ">" escaped in texts, reals in their shortest exact form, dates in UTC to the second, data in
// base64 lines of at most 76 columns counting 8 per tab, and a final line feed. Throws
// PropertyListTextError for a text or key that XML cannot hold: nothing that is not well-formed is
// written.
std::string writeXMLPropertyList(const PropertyList& value);

}  // namespace platform
