#pragma once

#include <optional>
#include <vector>

#include "Tessel/Objects/Files/PBXContainerItem.hpp"

namespace tessel {

// Base of the seven build-phase kinds: holds the phase's build files.
class PBXBuildPhase : public PBXContainerItem {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXBuildPhase; }

  // The phase's build files ("files"); none when the file has no such list.
  std::optional<std::vector<ReferencePtr>> fileReferences;

 protected:
  PBXBuildPhase() = default;
  void decode(ObjectDecoder& decoder) override;
};

class PBXSourcesBuildPhase : public PBXBuildPhase {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXSourcesBuildPhase; }

 protected:
  PBXSourcesBuildPhase() = default;
};

class PBXFrameworksBuildPhase : public PBXBuildPhase {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXFrameworksBuildPhase; }

 protected:
  PBXFrameworksBuildPhase() = default;
};

class PBXResourcesBuildPhase : public PBXBuildPhase {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXResourcesBuildPhase; }

 protected:
  PBXResourcesBuildPhase() = default;
};

class PBXHeadersBuildPhase : public PBXBuildPhase {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXHeadersBuildPhase; }

 protected:
  PBXHeadersBuildPhase() = default;
};

// The Carbon resources phase.
class PBXRezBuildPhase : public PBXBuildPhase {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXRezBuildPhase; }

 protected:
  PBXRezBuildPhase() = default;
};

}  // namespace tessel
