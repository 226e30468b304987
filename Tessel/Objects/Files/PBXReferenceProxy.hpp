#pragma once

#include "Tessel/Objects/Files/PBXFileElement.hpp"

namespace tessel {

// A file element that stands for a product of another project.
class PBXReferenceProxy : public PBXFileElement {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXReferenceProxy; }

 protected:
  PBXReferenceProxy() = default;
};

}  // namespace tessel
