#pragma once

#include "Tessel/Objects/Files/PBXContainerItem.hpp"

namespace tessel {

// A package product that a target links.
class XCSwiftPackageProductDependency : public PBXContainerItem {
 public:
  ObjectKind kind() const override { return ObjectKind::XCSwiftPackageProductDependency; }

 protected:
  XCSwiftPackageProductDependency() = default;
};

}  // namespace tessel
