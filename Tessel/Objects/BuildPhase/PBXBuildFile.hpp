#pragma once

#include <memory>

#include "Tessel/Objects/Project/PBXObject.hpp"

namespace tessel {

class PBXBuildPhase;

// A file element's place in one build phase.
class PBXBuildFile : public PBXObject {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXBuildFile; }

 protected:
  PBXBuildFile() = default;
};

// A build file paired with the phase that lists it: the unit of the written build-file section.
struct PBXBuildPhaseFile {
  std::shared_ptr<PBXBuildFile> buildFile;
  std::shared_ptr<PBXBuildPhase> buildPhase;
};

}  // namespace tessel
