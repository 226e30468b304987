#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tessel/Objects/Files/PBXContainerItem.hpp"

namespace tessel {

class PBXBuildFile;
class PBXFileElement;

// The seven kinds of build phase.
enum class BuildPhase : std::uint8_t { sources, frameworks, resources, copyFiles, runScript, headers, carbonResources };

// "Sources", "Frameworks", "Resources", "CopyFiles", "Run Script", "Headers", "Rez".
std::string_view rawValue(BuildPhase phase);
// The kind whose text is exactly this; none for any other text.
std::optional<BuildPhase> buildPhaseNamed(std::string_view rawValue);

// Base of the seven build-phase kinds: the phase's build files, its action mask, its file lists and
// its deployment flag.
//
// A phase is made with an empty file list; `setFiles` gives it build files and links each to it.
class PBXBuildPhase : public PBXContainerItem, public PlistSerializable {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXBuildPhase; }

  // The mask of phases read without "buildActionMask": all 31 low bits set.
  static constexpr std::uint64_t defaultBuildActionMask = 2147483647;

  std::uint64_t buildActionMask = defaultBuildActionMask;
  // The phase's build files ("files"); none when the file has no such list, which differs from an
  // empty list: it is not written, and nothing can be appended to it.
  std::optional<std::vector<ReferencePtr>> fileReferences;
  std::optional<std::vector<std::string>> inputFileListPaths;
  std::optional<std::vector<std::string>> outputFileListPaths;
  bool runOnlyForDeploymentPostprocessing = false;

  // The build files the list names, in order, leaving out those that do not resolve; none when the
  // phase has no list.
  std::optional<std::vector<std::shared_ptr<PBXBuildFile>>> files() const;
  // Links each build file to this phase and lists exactly them; none removes the list.
  void setFiles(const std::optional<std::vector<std::shared_ptr<PBXBuildFile>>>& files);

  // The phase's kind.
  virtual BuildPhase buildPhase() const = 0;
  std::optional<BuildPhase> type() const { return buildPhase(); }
  // The name comments use: the kind's text ("Sources", ...), or for copy-files and run-script
  // phases their own name, else "CopyFiles" and "ShellScript".
  virtual std::optional<std::string> displayName() const = 0;

  // The build file that places the element in this phase: the one already listed for it, else a
  // new one, added to the store and appended to the list (a phase without a list gets one).
  // Throws PBXObjectError::orphaned when a new build file is needed and the phase is in no store.
  std::shared_ptr<PBXBuildFile> add(const std::shared_ptr<PBXFileElement>& file);

  // The keys all phases share: "isa", "comments", "buildActionMask", "files", the two file lists
  // and "runOnlyForDeploymentPostprocessing"; the key's comment is the display name. Kinds with
  // fields of their own add them.
  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

  bool isEqual(const PBXObject& other) const override;

 protected:
  // A new phase has a file list, empty at first.
  explicit PBXBuildPhase(std::optional<std::vector<std::string>> inputFileListPaths = std::nullopt,
                         std::optional<std::vector<std::string>> outputFileListPaths = std::nullopt,
                         std::uint64_t buildActionMask = defaultBuildActionMask,
                         bool runOnlyForDeploymentPostprocessing = false)
      : buildActionMask(buildActionMask),
        fileReferences(std::vector<ReferencePtr>{}),
        inputFileListPaths(std::move(inputFileListPaths)),
        outputFileListPaths(std::move(outputFileListPaths)),
        runOnlyForDeploymentPostprocessing(runOnlyForDeploymentPostprocessing) {}
  // Reads "buildActionMask", "files", "inputFileListPaths", "outputFileListPaths" and
  // "runOnlyForDeploymentPostprocessing", then the container item's keys.
  void decode(ObjectDecoder& decoder) override;
};

// The five kinds without fields of their own: the shared keys, and the kind's text as name.
template <ObjectKind Kind, BuildPhase Phase>
class PBXPlainBuildPhase : public PBXBuildPhase {
 public:
  ObjectKind kind() const override { return Kind; }
  BuildPhase buildPhase() const override { return Phase; }
  std::optional<std::string> displayName() const override { return std::string(rawValue(Phase)); }
  bool isEqual(const PBXObject& other) const override {
    return dynamic_cast<const PBXPlainBuildPhase*>(&other) && PBXBuildPhase::isEqual(other);
  }

 protected:
  using PBXBuildPhase::PBXBuildPhase;
};

class PBXSourcesBuildPhase : public PBXPlainBuildPhase<ObjectKind::PBXSourcesBuildPhase, BuildPhase::sources> {
 protected:
  PBXSourcesBuildPhase() = default;
  using PBXPlainBuildPhase::PBXPlainBuildPhase;
};

class PBXFrameworksBuildPhase : public PBXPlainBuildPhase<ObjectKind::PBXFrameworksBuildPhase, BuildPhase::frameworks> {
 protected:
  PBXFrameworksBuildPhase() = default;
  using PBXPlainBuildPhase::PBXPlainBuildPhase;
};

class PBXResourcesBuildPhase : public PBXPlainBuildPhase<ObjectKind::PBXResourcesBuildPhase, BuildPhase::resources> {
 protected:
  PBXResourcesBuildPhase() = default;
  using PBXPlainBuildPhase::PBXPlainBuildPhase;
};

class PBXHeadersBuildPhase : public PBXPlainBuildPhase<ObjectKind::PBXHeadersBuildPhase, BuildPhase::headers> {
 protected:
  PBXHeadersBuildPhase() = default;
  using PBXPlainBuildPhase::PBXPlainBuildPhase;
};

// The Carbon resources phase.
class PBXRezBuildPhase : public PBXPlainBuildPhase<ObjectKind::PBXRezBuildPhase, BuildPhase::carbonResources> {
 protected:
  PBXRezBuildPhase() = default;
  using PBXPlainBuildPhase::PBXPlainBuildPhase;
};

}  // namespace tessel
