#pragma once

#include "Tessel/Objects/Project/PBXObject.hpp"

namespace tessel {

// The project object at the root of the object graph.
class PBXProject : public PBXObject {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXProject; }

 protected:
  PBXProject() = default;
};

}  // namespace tessel
