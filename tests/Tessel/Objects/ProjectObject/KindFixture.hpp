#pragma once

// What the tests of the object kinds share: a store read from a fragment of an objects table in
// Xcode's layout, and each object's entry printed back in that layout, so that an expected entry
// reads exactly as the project file shows it (keys, comments, quoting, order).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/OldStylePropertyListReader.hpp"
#include "Tessel/Objects/Project/PBXObjectParser.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Utils/PlistValue.hpp"
#include "Tessel/Utils/ProjectDecodingContext.hpp"

namespace tessel::testing {

inline void appendCommented(std::string& out, const CommentedString& text) {
  out += text.validString();
  if (text.comment) out += " /* " + *text.comment + " */";
}

// Dictionary keys sorted by text with "isa" first, arrays with a comma after each element, one
// element or key per line, nested levels one tab further in.
inline void appendValue(std::string& out, const PlistValue& value, int indent) {
  const std::string inner(indent + 1, '\t');
  if (auto text = value.string()) {
    appendCommented(out, *text);
  } else if (auto elements = value.array()) {
    out += "(\n";
    for (const auto& element : *elements) {
      out += inner;
      appendValue(out, element, indent + 1);
      out += ",\n";
    }
    out += std::string(indent, '\t') + ")";
  } else {
    auto entries = *value.dictionary();
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      if ((a.first.string == "isa") != (b.first.string == "isa")) return a.first.string == "isa";
      return a.first.string < b.first.string;
    });
    out += "{\n";
    for (const auto& [key, element] : entries) {
      out += inner;
      appendCommented(out, key);
      out += " = ";
      appendValue(out, element, indent + 1);
      out += ";\n";
    }
    out += std::string(indent, '\t') + "}";
  }
}

inline std::string entryText(const std::pair<CommentedString, PlistValue>& entry) {
  std::string out;
  appendCommented(out, entry.first);
  out += " = ";
  appendValue(out, entry.second, 0);
  out += ";\n";
  return out;
}

// A document whose store holds the objects of a fragment of an objects table: entries
// `ID = { isa = ...; ... };` one after the other, as between the braces of "objects".
class KindFixture {
 public:
  explicit KindFixture(const std::string& objectsText) {
    auto table = platform::readOldStylePropertyList("{" + objectsText + "}");
    ProjectDecodingContext context(proj.objects());
    PBXObjectParser(context).parseAll(*table.dictionary());
  }

  template <class T = PBXObject>
  std::shared_ptr<T> get(const std::string& identifier) const {
    auto object = std::dynamic_pointer_cast<T>(proj.objects()->get(identifier));
    EXPECT_TRUE(object) << identifier;
    return object;
  }

  // The object's entry as the project file prints it.
  std::string encode(const std::string& identifier) const {
    auto object = proj.objects()->get(identifier);
    auto serializable = dynamic_cast<const PlistSerializable*>(object.get());
    EXPECT_TRUE(serializable) << identifier;
    return serializable ? entryText(serializable->plistKeyAndValue(proj, identifier)) : std::string();
  }

  // Each entry of the fragment is printed back exactly as written.
  void expectRoundTrip(const std::vector<std::string>& entries) const {
    for (const auto& entry : entries) {
      auto parsed = platform::readOldStylePropertyList("{" + entry + "}");
      ASSERT_EQ(parsed.dictionary()->size(), 1u) << entry;
      EXPECT_EQ(encode(parsed.dictionary()->front().first), entry);
    }
  }

  PBXProj proj;
};

// A fixture made of the given entries, each of which must print back exactly as written.
inline void expectRoundTrip(const std::vector<std::string>& entries, const std::string& others = {}) {
  std::string text = others;
  for (const auto& entry : entries) text += entry;
  KindFixture(text).expectRoundTrip(entries);
}

}  // namespace tessel::testing
