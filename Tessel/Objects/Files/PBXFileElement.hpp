#pragma once

#include "Tessel/Objects/Files/PBXContainerItem.hpp"

namespace tessel {

// Base of every file-system item of a project.
class PBXFileElement : public PBXContainerItem {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXFileElement; }

 protected:
  PBXFileElement() = default;
};

}  // namespace tessel
