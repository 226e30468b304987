#pragma once

#include "Tessel/Objects/Files/PBXFileElement.hpp"

namespace tessel {

// A group of file elements.
class PBXGroup : public PBXFileElement {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXGroup; }

 protected:
  PBXGroup() = default;
};

}  // namespace tessel
