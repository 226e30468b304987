#pragma once

#include <string>

#include "Platform/PropertyList.hpp"

namespace platform {

// The value as an XML property list in the layout of the platform's own writer: the XML
// declaration, the DOCTYPE and <plist version="1.0"> lines, one tab of indentation per level,
// dictionary keys sorted by their bytes, "<dict/>" and "<array/>" for empty containers, "&", "<"
// and ">" escaped in texts, reals in their shortest exact form, dates in UTC to the second, data in
// base64 lines of at most 76 columns counting 8 per tab, and a final line feed.
std::string writeXMLPropertyList(const PropertyList& value);

}  // namespace platform
