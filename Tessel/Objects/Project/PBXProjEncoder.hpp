#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Tessel/Objects/Project/PBXOutputSettings.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

class PBXProj;

// Turns a project file document into the text of project.pbxproj in the layout Xcode writes.
class PBXProjEncoder {
 public:
  explicit PBXProjEncoder(PBXOutputSettings outputSettings = {}) : outputSettings_(outputSettings) {}

  // Gives new objects their permanent identifiers, applies the re-sorts the settings ask for (both
  // stay in the document), then renders the text. Throws PBXProjEncoderError::emptyProjectReference
  // for a document without a root object, PBXProjEncoderError::emptyMainGroupReference for a
  // project object without a main group (for the root project: one the document holds), and the
  // objects' own encoding errors.
  std::string encode(PBXProj& proj) const;
  // The same, handing the text to `sink` piece by piece, in order, as it is rendered. Nothing
  // reaches the sink before the identifiers are generated and the root object is checked; an
  // object that fails to encode ends the encode with its error, part of the text already handed on.
  void encode(PBXProj& proj, const std::function<void(std::string_view)>& sink) const;

 private:
  PBXOutputSettings outputSettings_;
};

// Appends one `key = value;` entry at the given indent: over several lines, or on one line.
void renderEntry(std::string& out, const CommentedString& key, const PlistValue& value, bool multiline,
                 unsigned indent);
// Appends an object's entry as the encoder writes it, straight from the object's fields: the same
// text as rendering its plistKeyAndValue, at the indent of the objects table.
void renderEntry(std::string& out, const PlistSerializable& object, const PBXProj& proj, std::string_view identifier,
                 bool multiline);

}  // namespace tessel
