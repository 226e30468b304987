#pragma once

#include "Tessel/Objects/Targets/PBXTarget.hpp"

namespace tessel {

// A target built from sources.
class PBXNativeTarget : public PBXTarget {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXNativeTarget; }

 protected:
  PBXNativeTarget() = default;
  explicit PBXNativeTarget(std::string targetName) : PBXTarget(std::move(targetName)) {}
};

}  // namespace tessel
