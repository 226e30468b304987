#pragma once

#include "Tessel/Objects/Project/PBXObject.hpp"

namespace tessel {

// A proxy for an object in this or another project.
class PBXContainerItemProxy : public PBXObject {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXContainerItemProxy; }

 protected:
  PBXContainerItemProxy() = default;
};

}  // namespace tessel
