#pragma once

#include <string>

#include "Tessel/Objects/Files/PBXContainerItem.hpp"

namespace tessel {

// Base of the three target kinds.
class PBXTarget : public PBXContainerItem {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXTarget; }

  std::string name;

 protected:
  PBXTarget() = default;
  explicit PBXTarget(std::string targetName) : name(std::move(targetName)) {}
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
