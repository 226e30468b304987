#pragma once

#include "Tessel/Objects/Files/PBXGroup.hpp"

namespace tessel {

// The localized variants of one file.
class PBXVariantGroup : public PBXGroup {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXVariantGroup; }

 protected:
  PBXVariantGroup() = default;
};

}  // namespace tessel
