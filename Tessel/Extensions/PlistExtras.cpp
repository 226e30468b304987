/*
 * Reads, checks and writes property-list documents through the platform reader and writer, turning
 * their failures into this program's errors. loadPlist turns read and parse failures into an empty
 * result, readPropertyListDocument adds the file's path to parse errors,
 * checkedPropertyListDocument walks a loaded value refusing texts and keys XML cannot hold, and
 * writePropertyListDocument maps the writer's text error to TesselWritingError.
 */
#include "Tessel/Extensions/PlistExtras.hpp"

#include "Platform/FilePath.hpp"
#include "Platform/PropertyListReader.hpp"
#include "Platform/PropertyListWriter.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"

#include <utility>

namespace tessel {

std::optional<platform::PlistDictionary> loadPlist(const std::string& path) {
  try {
    platform::PropertyList root = platform::readPropertyList(platform::FilePath(path).read());
    // A root of any other kind falls through to none; the dictionary is moved out because root is
    // dropped on return.
    if (auto* dictionary = root.dictionary()) return std::move(*dictionary);
  } catch (const platform::FileError&) {
  } catch (const platform::PropertyListError&) {
  }
  return std::nullopt;
}

platform::PropertyList readPropertyListDocument(const platform::FilePath& path) {
  // Read outside the try, so a file error passes through unchanged and only parse errors gain the
  // path.
  const std::string bytes = path.read();
  try {
    return platform::readPropertyList(bytes);
  } catch (const platform::PropertyListError& error) {
    throw error.inFile(path.string());
  }
}

namespace {

void checkTexts(const platform::PropertyList& value, std::string_view kind, std::string_view key) {
  auto refuse = [&](std::string_view what, platform::TextFault fault) {
    throw DecodingError::dataCorrupted(std::string(kind), std::string(key),
                                       std::string(what) + " " + std::string(platform::describe(fault)) + ".");
  };
  if (const auto* text = value.string()) {
    if (const auto fault = platform::xmlTextFault(*text); fault != platform::TextFault::none) refuse("the text", fault);
  } else if (const auto* array = value.array()) {
    for (const auto& element : *array) checkTexts(element, kind, key);
  } else if (const auto* dictionary = value.dictionary()) {
    for (const auto& [entryKey, entry] : *dictionary) {
      if (const auto fault = platform::xmlTextFault(entryKey); fault != platform::TextFault::none) {
        refuse("a key", fault);
      }
      // Recursing with the entry's own key makes a fault deep inside report the innermost
      // dictionary key; array elements keep their enclosing key.
      checkTexts(entry, kind, entryKey);
    }
  }
}

}  // namespace

const platform::PropertyList& checkedPropertyListDocument(const platform::PropertyList& value, std::string_view kind) {
  checkTexts(value, kind, "(top level)");
  return value;
}

std::string writePropertyListDocument(const platform::PropertyList& value, std::string_view kind) {
  try {
    return platform::writeXMLPropertyList(value);
  } catch (const platform::PropertyListTextError& error) {
    throw TesselWritingError::invalidText({}, std::string(kind), error.key().value_or(std::string()), error.inKey(),
                                          error.fault());
  }
}

}  // namespace tessel
