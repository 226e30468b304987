#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "Platform/Error.hpp"

namespace platform {

// Why a property list could not be read. Errors of the old-style text reader carry the 1-based line
// and column of the offending character; errors reported by the XML and binary readers carry none
// (line and column 0), since those readers do not say where they stopped.
class PropertyListError : public Error {
 public:
  enum class Case : std::uint8_t {
    emptyInput,
    unexpectedEnd,
    unterminatedString,
    unterminatedComment,
    unterminatedData,
    expectedValue,
    expectedKey,
    missingEquals,
    missingSemicolon,
    missingComma,
    trailingContent,
    invalidUTF8,
    invalidUnicodeEscape,
    unpairedSurrogate,
    invalidData,
    oddHexDigits,
    tooDeep,
    invalidXML,
    invalidBinary,
    unsupportedValue,
    dateOutOfRange,
    tooLarge,
    integerOutOfRange,
  };

  explicit PropertyListError(Case errorCase, std::size_t line = 0, std::size_t column = 0)
      : case_(errorCase), line_(line), column_(column) {}

  Case errorCase() const { return case_; }
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }
  // The file the list was read from; empty when the caller read bytes of no file.
  const std::string& path() const { return path_; }
  // The same error, naming the file it was read from.
  PropertyListError inFile(std::string path) const {
    PropertyListError error = *this;
    error.path_ = std::move(path);
    return error;
  }

  std::string domain() const override { return "Platform.PropertyListError"; }
  int code() const override { return static_cast<int>(case_); }
  // "line 12, column 5: unterminated string", or the reason alone when there is no position; with a
  // file, "Cannot read <path>: " before it, as for the file errors.
  std::string description() const override;
  // Users need the position and the reason to fix the file, not the generic sentence.
  std::string localizedDescription() const override { return description(); }

 private:
  Case case_;
  std::size_t line_;
  std::size_t column_;
  std::string path_;
};

// The reason text of a case, without position ("unterminated string").
const char* reasonText(PropertyListError::Case errorCase);

}  // namespace platform
