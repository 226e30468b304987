#pragma once

#include "Tessel/Objects/Project/PBXObject.hpp"

namespace tessel {

// A rule that processes files of a type.
class PBXBuildRule : public PBXObject {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXBuildRule; }

 protected:
  PBXBuildRule() = default;
};

}  // namespace tessel
