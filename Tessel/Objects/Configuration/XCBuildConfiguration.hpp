#pragma once

#include "Tessel/Objects/Project/PBXObject.hpp"

namespace tessel {

// One named configuration with its build settings.
class XCBuildConfiguration : public PBXObject {
 public:
  ObjectKind kind() const override { return ObjectKind::XCBuildConfiguration; }

 protected:
  XCBuildConfiguration() = default;
};

}  // namespace tessel
