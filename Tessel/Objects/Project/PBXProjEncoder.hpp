#pragma once

#include <string>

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
  // for a document without a root object, and the objects' own encoding errors.
  std::string encode(PBXProj& proj) const;

 private:
  PBXOutputSettings outputSettings_;
};

// Appends one `key = value;` entry at the given indent: over several lines, or on one line.
void renderEntry(std::string& out, const CommentedString& key, const PlistValue& value, bool multiline,
                 unsigned indent);

}  // namespace tessel
