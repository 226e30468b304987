#pragma once

#include "Tessel/Objects/Files/PBXContainerItem.hpp"

namespace tessel {

// A remote package reference.
class XCRemoteSwiftPackageReference : public PBXContainerItem {
 public:
  ObjectKind kind() const override { return ObjectKind::XCRemoteSwiftPackageReference; }

 protected:
  XCRemoteSwiftPackageReference() = default;
};

}  // namespace tessel
