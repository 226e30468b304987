#pragma once

#include "Tessel/Objects/Targets/PBXTarget.hpp"

namespace tessel {

// A target that only groups other targets.
class PBXAggregateTarget : public PBXTarget {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXAggregateTarget; }

 protected:
  PBXAggregateTarget() = default;
  explicit PBXAggregateTarget(std::string targetName) : PBXTarget(std::move(targetName)) {}
};

}  // namespace tessel
