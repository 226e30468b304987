#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Platform/PropertyList.hpp"
#include "Tessel/Objects/Project/PBXObjectReference.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Project/PBXOutputSettings.hpp"
#include "Tessel/Protocols/Writable.hpp"

namespace tessel {

class PBXProject;
class PBXGroup;
class PBXBatchUpdater;

// One project.pbxproj in memory: its versions, its classes table, its root object and the store of
// every object of the file.
class PBXProj : public Writable {
 public:
  // A new document holding the objects (added in order) with the project as its root.
  explicit PBXProj(const std::shared_ptr<PBXProject>& rootObject = nullptr, std::uint64_t objectVersion = 55,
                   std::uint64_t archiveVersion = 1, platform::PlistDictionary classes = {},
                   const std::vector<std::shared_ptr<PBXObject>>& objects = {});

  // Loads a project.pbxproj. Throws the file's read error (also for a file too large to hold), the
  // property-list reader's parse error naming the file, DecodingError for a document or entry that breaks the format, and PBXObjectError for kinds the
  // library does not read and a root project or main group that cannot be found.
  explicit PBXProj(const platform::FilePath& path);

  const std::shared_ptr<PBXObjects>& objects() const { return objects_; }

  std::uint64_t archiveVersion = 1;
  std::uint64_t objectVersion = 0;
  platform::PlistDictionary classes;
  ReferencePtr rootObjectReference;

  // The root project by the plain lookup; null when there is none.
  std::shared_ptr<PBXProject> rootObject() const;
  void setRootObject(const std::shared_ptr<PBXProject>& project);

  void add(const std::shared_ptr<PBXObject>& object) { objects_->add(object); }
  void remove(const PBXObject& object) { objects_->remove(*object.reference()); }

  // Throws like getThrowingObject; null when there is no root reference.
  std::shared_ptr<PBXProject> rootProject() const;
  std::shared_ptr<PBXGroup> rootGroup() const;

  std::vector<std::shared_ptr<PBXTarget>> targets(std::string_view name) const { return objects_->targets(name); }
  void forEach(const std::function<void(PBXObject&)>& action) const { objects_->forEach(action); }
  // Every object gets a fresh temporary identifier.
  void invalidateUUIDs() { objects_->invalidateReferences(); }

  // Runs the closure with a batch updater over this document's store whose full paths start at
  // `sourceRoot`; the closure's exception passes through.
  void batchUpdate(const platform::FilePath& sourceRoot, const std::function<void(PBXBatchUpdater&)>& closure);

  // Writes the document with the default output settings.
  void write(const platform::FilePath& path, bool override) override;
  // Encodes the document (new objects get their identifiers), then replaces the file atomically:
  // a failed encoding or write leaves the file as it was. A file that already holds exactly the
  // encoded text is not touched.
  void write(const platform::FilePath& path, bool override, const PBXOutputSettings& outputSettings);

  // Same classes, versions and store; the root reference is not compared.
  bool operator==(const PBXProj& other) const;

 private:
  void updateProjectName(const platform::FilePath& path);

  std::shared_ptr<PBXObjects> objects_;
};

}  // namespace tessel
