#pragma once

#include "Tessel/Objects/Project/PBXObject.hpp"

namespace tessel {

// The build configurations of a project or target.
class XCConfigurationList : public PBXObject {
 public:
  ObjectKind kind() const override { return ObjectKind::XCConfigurationList; }

 protected:
  XCConfigurationList() = default;
};

}  // namespace tessel
