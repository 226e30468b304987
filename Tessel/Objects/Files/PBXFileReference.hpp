#pragma once

#include "Tessel/Objects/Files/PBXFileElement.hpp"

namespace tessel {

// A file of the project.
class PBXFileReference : public PBXFileElement {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXFileReference; }

 protected:
  PBXFileReference() = default;
};

}  // namespace tessel
