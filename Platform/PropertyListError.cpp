/*
 * Turns a PropertyListError into text: each case has a fixed reason phrase, and the file path and
 * the 1-based position are put before it when the error carries them.
 */
#include "Platform/PropertyListError.hpp"

namespace platform {

const char* reasonText(PropertyListError::Case errorCase) {
  using Case = PropertyListError::Case;
  switch (errorCase) {
    case Case::emptyInput: return "the property list is empty";
    case Case::unexpectedEnd: return "unexpected end of the property list";
    case Case::unterminatedString: return "unterminated string";
    case Case::unterminatedComment: return "unterminated comment";
    case Case::unterminatedData: return "unterminated data (missing '>')";
    case Case::expectedValue: return "expected a string, data, array or dictionary";
    case Case::expectedKey: return "expected a string as dictionary key";
    case Case::missingEquals: return "expected '=' after the dictionary key";
    case Case::missingSemicolon: return "expected ';' after the dictionary value";
    case Case::missingComma: return "expected ',' or ')' after the array element";
    case Case::trailingContent: return "unexpected content after the property list";
    case Case::invalidUTF8: return "invalid UTF-8";
    case Case::invalidUnicodeEscape: return "invalid \\U escape (expected 1 to 4 hexadecimal digits)";
    case Case::unpairedSurrogate: return "unpaired UTF-16 surrogate in \\U escape";
    case Case::invalidData: return "invalid character in data (expected hexadecimal digits)";
    case Case::oddHexDigits: return "data has an odd number of hexadecimal digits";
    case Case::tooDeep: return "arrays and dictionaries nested too deeply";
    case Case::invalidXML: return "not a valid XML property list";
    case Case::invalidBinary: return "not a valid binary property list";
    case Case::unsupportedValue: return "the property list holds a value of an unsupported type";
    case Case::dateOutOfRange: return "a date lies outside the years 1932 to 2069, which this reader cannot represent";
    case Case::tooLarge: return "the property list is too large to read";
    case Case::integerOutOfRange:
      return "an integer lies outside -9223372036854775808 to 18446744073709551615, which this reader cannot represent";
  }
  // Reached only for a Case value outside the enumerators, for example one cast from a plain
  // integer.
  return "invalid property list";
}

std::string PropertyListError::description() const {
  std::string text;
  if (!path_.empty()) text = "Cannot read " + path_ + ": ";
  if (line_ > 0) {
    text += "line " + std::to_string(line_) + ", column " + std::to_string(column_) + ": ";
  }
  return text + reasonText(case_);
}

}  // namespace platform
