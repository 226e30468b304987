#pragma once

#include <memory>
#include <string_view>

#include "Platform/PropertyList.hpp"
#include "Platform/PropertyListTree.hpp"

namespace tessel {

class PBXObject;
class ProjectDecodingContext;

// Turns the entries of a project file's objects table into typed objects of the kinds the "isa"
// of each entry names.
class PBXObjectParser {
 public:
  explicit PBXObjectParser(ProjectDecodingContext& context) : context_(context) {}

  // One entry: its identifier and its dictionary. Throws PBXObjectError::missingIsa when "isa" is
  // absent or not text, PBXObjectError::unknownElement for a kind the library does not read, and
  // the kind's decoding errors.
  std::shared_ptr<PBXObject> parse(std::string_view identifier, const platform::PropertyList& entry) const;
  // The same for an entry of a tree, which must outlive the call.
  std::shared_ptr<PBXObject> parse(std::string_view identifier, const platform::PropertyListTree& tree,
                                   const platform::PropertyListTree::Node& entry) const;

  // Every entry of an objects table, each added to the context's store as soon as it is decoded.
  // Large tables are decoded on several threads; the store is the same with any number of them,
  // and so is the failure reported (that of the smallest identifier that fails).
  void parseAll(const platform::PlistDictionary& objects) const;
  // The same for a dictionary node of a tree.
  void parseAll(const platform::PropertyListTree& tree, const platform::PropertyListTree::Node& objects) const;

 private:
  ProjectDecodingContext& context_;
};

}  // namespace tessel
