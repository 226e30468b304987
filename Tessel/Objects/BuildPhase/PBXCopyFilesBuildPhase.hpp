#pragma once

#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"

namespace tessel {

// A phase that copies files into the product.
class PBXCopyFilesBuildPhase : public PBXBuildPhase {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXCopyFilesBuildPhase; }

 protected:
  PBXCopyFilesBuildPhase() = default;
};

}  // namespace tessel
