#pragma once

// What the tests of the object kinds share: a store read from a fragment of a project file's
// objects table, written in Xcode's layout, and the comparison of an object's entry with the
// expected key and value.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "Platform/OldStylePropertyListReader.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/Project/PBXObjectParser.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"
#include "Tessel/Utils/PlistValue.hpp"
#include "Tessel/Utils/ProjectDecodingContext.hpp"

namespace tessel {

// A readable form of a value tree for failure messages: texts with their comments, arrays and
// dictionaries in the order held.
inline void PrintTo(const PlistValue& value, std::ostream* out) {
  if (auto text = value.string()) {
    *out << '"' << text->string << '"';
    if (text->comment) *out << " /* " << *text->comment << " */";
  } else if (auto array = value.array()) {
    *out << "(";
    for (const auto& element : *array) PrintTo(element, out), *out << ", ";
    *out << ")";
  } else {
    *out << "{";
    for (const auto& [key, element] : *value.dictionary()) {
      PrintTo(PlistValue(key), out);
      *out << " = ";
      PrintTo(element, out);
      *out << "; ";
    }
    *out << "}";
  }
}

inline void PrintTo(const CommentedString& value, std::ostream* out) { PrintTo(PlistValue(value), out); }

namespace testing_objects {

// The objects of a fragment such as `{ G1 = { isa = PBXGroup; children = (); }; }`, in a store.
struct Objects {
  std::shared_ptr<PBXObjects> store = PBXObjects::make();
  PBXProj proj;

  explicit Objects(const std::string& fragment) {
    ProjectDecodingContext context(store);
    PBXObjectParser(context).parseAll(*platform::readOldStylePropertyList(fragment).dictionary());
  }

  template <class T>
  std::shared_ptr<T> get(const std::string& identifier) const {
    auto object = std::dynamic_pointer_cast<T>(store->get(identifier));
    EXPECT_TRUE(object) << identifier << " is not in the store as the expected kind";
    return object;
  }
};

// The error that reading a one-entry fragment fails with.
inline DecodingError decodingErrorOf(const std::string& fragment) {
  try {
    Objects objects(fragment);
  } catch (const DecodingError& error) {
    return error;
  }
  ADD_FAILURE() << "no DecodingError for " << fragment;
  return DecodingError::dataCorrupted("", "", "");
}

// An identifier as written, with its comment.
inline PlistValue id(const std::string& identifier, std::optional<std::string> comment = std::nullopt) {
  return PlistValue(CommentedString(identifier, std::move(comment)));
}

inline PlistValue texts(std::initializer_list<const char*> elements) {
  PlistValue::Array array;
  for (const char* element : elements) array.emplace_back(element);
  return PlistValue(std::move(array));
}

struct ExpectedEntry {
  std::string identifier;
  CommentedString key;
  PlistValue value;
};

// Each object's entry is the expected one: key, comments and value texts exactly.
inline void expectEntries(const Objects& objects, const std::vector<ExpectedEntry>& entries) {
  for (const auto& expected : entries) {
    SCOPED_TRACE(expected.identifier);
    auto object = objects.store->get(expected.identifier);
    auto serializable = dynamic_cast<const PlistSerializable*>(object.get());
    ASSERT_TRUE(serializable);
    auto [key, value] = serializable->plistKeyAndValue(objects.proj, expected.identifier);
    EXPECT_EQ(key, expected.key);
    EXPECT_EQ(value, expected.value);
  }
}

// Entries written exactly as Xcode writes them (two tabs of indent, on one line or several) come
// back byte for byte: they are read together, and each is rendered again from its object (a build
// file from its pair with the phase that lists it), both from its value tree and straight as the
// writer does. The context entries are read but not checked.
inline void expectRoundTrip(const std::vector<std::string>& entries, const std::vector<std::string>& context = {}) {
  std::string text = "{\n";
  for (const auto& entry : entries) text += entry;
  for (const auto& entry : context) text += entry;
  Objects objects(text + "}\n");
  auto pairs = objects.store->buildPhaseFile();
  for (const auto& entry : entries) {
    auto start = entry.find_first_not_of('\t');
    auto identifier = entry.substr(start, entry.find(' ', start) - start);
    SCOPED_TRACE(identifier);
    const PlistSerializable* serializable = nullptr;
    auto object = objects.store->get(identifier);
    if (auto pair = pairs.find(identifier); pair != pairs.end()) {
      serializable = &pair->second;
    } else {
      serializable = dynamic_cast<const PlistSerializable*>(object.get());
      ASSERT_TRUE(serializable);
    }
    auto keyAndValue = serializable->plistKeyAndValue(objects.proj, identifier);
    bool oneLine = entry.find('\n') + 1 == entry.size();
    std::string rendered;
    renderEntry(rendered, keyAndValue.first, keyAndValue.second, !oneLine, 2);
    EXPECT_EQ(rendered, entry);
    // The writer renders straight from the object: the same text.
    std::string direct;
    renderEntry(direct, *serializable, objects.proj, identifier, !oneLine);
    EXPECT_EQ(direct, entry);
  }
}

}  // namespace testing_objects
}  // namespace tessel
