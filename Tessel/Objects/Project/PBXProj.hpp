#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Platform/PropertyList.hpp"
#include "Tessel/Objects/Project/PBXObjectReference.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Protocols/Writable.hpp"

namespace tessel {

class PBXProject;
class PBXGroup;

// One project.pbxproj in memory: its versions, its classes table, its root object and the store of
// every object of the file.
class PBXProj : public Writable {
 public:
  // A new document holding the objects (added in order) with the project as its root.
  explicit PBXProj(const std::shared_ptr<PBXProject>& rootObject = nullptr, std::uint64_t objectVersion = 55,
                   std::uint64_t archiveVersion = 1, platform::PlistDictionary classes = {},
                   const std::vector<std::shared_ptr<PBXObject>>& objects = {});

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

  void write(const platform::FilePath& path, bool override) override;

 private:
  std::shared_ptr<PBXObjects> objects_;
};

}  // namespace tessel
