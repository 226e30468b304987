#pragma once

#include "Tessel/Objects/Targets/PBXTarget.hpp"

namespace tessel {

// A target built by an outside build tool.
class PBXLegacyTarget : public PBXTarget {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXLegacyTarget; }

 protected:
  PBXLegacyTarget() = default;
  explicit PBXLegacyTarget(std::string targetName) : PBXTarget(std::move(targetName)) {}
};

}  // namespace tessel
