#include "Tessel/Objects/Project/PBXProj.hpp"

#include <stdexcept>

#include "Tessel/Objects/Project/PBXProject.hpp"

namespace tessel {

PBXProj::PBXProj(const std::shared_ptr<PBXProject>& rootObject, std::uint64_t objectVersion,
                 std::uint64_t archiveVersion, platform::PlistDictionary classes,
                 const std::vector<std::shared_ptr<PBXObject>>& objects)
    : archiveVersion(archiveVersion),
      objectVersion(objectVersion),
      classes(std::move(classes)),
      objects_(PBXObjects::make(objects)) {
  setRootObject(rootObject);
}

std::shared_ptr<PBXProject> PBXProj::rootObject() const {
  return rootObjectReference ? rootObjectReference->getObject<PBXProject>() : nullptr;
}

void PBXProj::setRootObject(const std::shared_ptr<PBXProject>& project) {
  rootObjectReference = project ? project->reference() : nullptr;
}

void PBXProj::write(const platform::FilePath&, bool) {
  throw std::logic_error("PBXProj::write is not available yet");
}

}  // namespace tessel
