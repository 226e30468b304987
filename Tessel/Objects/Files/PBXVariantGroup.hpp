#pragma once

#include "Tessel/Objects/Files/PBXGroup.hpp"

namespace tessel {

// The localized variants of one file. Its full path is that of its child named "Base"; its
// children lie where the variant group itself lies.
class PBXVariantGroup : public PBXGroup {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXVariantGroup; }


 protected:
  bool sameFields(const PBXObject& other) const override {
    return dynamic_cast<const PBXVariantGroup*>(&other) && PBXGroup::sameFields(other);
  }
  PBXVariantGroup() = default;
  using PBXGroup::PBXGroup;
};

}  // namespace tessel
