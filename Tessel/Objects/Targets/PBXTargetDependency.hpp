#pragma once

#include "Tessel/Objects/Project/PBXObject.hpp"

namespace tessel {

// A target's dependency on another target.
class PBXTargetDependency : public PBXObject {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXTargetDependency; }

 protected:
  PBXTargetDependency() = default;
};

}  // namespace tessel
