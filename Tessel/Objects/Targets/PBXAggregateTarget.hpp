#pragma once

#include "Tessel/Objects/Targets/PBXTarget.hpp"

namespace tessel {

// A target that only groups other targets and runs scripts; its entry never carries build rules.
class PBXAggregateTarget : public PBXTarget {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXAggregateTarget; }

  // As PBXNativeTarget::addDependency.
  std::shared_ptr<PBXTargetDependency> addDependency(const std::shared_ptr<PBXTarget>& target) {
    return addDependencyOn(target);
  }

  bool isEqual(const PBXObject& other) const override;

 protected:
  PBXAggregateTarget() = default;
  using PBXTarget::PBXTarget;
};

}  // namespace tessel
