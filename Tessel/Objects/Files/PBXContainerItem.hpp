#pragma once

#include <optional>
#include <string>

#include "Tessel/Objects/Project/PBXObject.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

class PBXProj;

// Base of file elements, build phases, targets and package objects: adds a free comment, read from
// the key "comments".
class PBXContainerItem : public PBXObject {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXContainerItem; }

  std::optional<std::string> comments;

  // The keys every container item writes: "comments" when set, else none. Build phases, targets
  // and package objects start their entries with it.
  void containerFields(PlistFields& fields) const;

  bool isEqual(const PBXObject& other) const override;

 protected:
  PBXContainerItem() = default;
  explicit PBXContainerItem(std::optional<std::string> comments) : comments(std::move(comments)) {}
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
