#pragma once

#include "Tessel/Objects/Files/PBXGroup.hpp"

namespace tessel {

// The versions of a versioned file, such as a Core Data model.
class XCVersionGroup : public PBXGroup {
 public:
  ObjectKind kind() const override { return ObjectKind::XCVersionGroup; }

 protected:
  XCVersionGroup() = default;
};

}  // namespace tessel
