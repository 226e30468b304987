#pragma once

#include "Tessel/Objects/Project/PBXObject.hpp"

namespace tessel {

// Base of file elements, build phases, targets and package objects.
class PBXContainerItem : public PBXObject {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXContainerItem; }

 protected:
  PBXContainerItem() = default;
};

}  // namespace tessel
