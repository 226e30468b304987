#pragma once

#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"

namespace tessel {

// A phase that runs a script.
class PBXShellScriptBuildPhase : public PBXBuildPhase {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXShellScriptBuildPhase; }

 protected:
  PBXShellScriptBuildPhase() = default;
};

}  // namespace tessel
