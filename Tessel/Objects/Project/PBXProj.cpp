#include "Tessel/Objects/Project/PBXProj.hpp"

#include <algorithm>

#include "Platform/PropertyListReader.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Project/PBXObjectParser.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Project/ReadDocument.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"
#include "Tessel/Utils/PBXBatchUpdater.hpp"
#include "Tessel/Utils/ProjectDecodingContext.hpp"

namespace tessel {

PBXProj::PBXProj(const std::shared_ptr<PBXProject>& rootObject, std::uint64_t objectVersion,
                 std::uint64_t archiveVersion, platform::PlistDictionary classes,
                 const std::vector<std::shared_ptr<PBXObject>>& objects)
    : archiveVersion(archiveVersion),
      objectVersion(objectVersion),
      classes(std::move(classes)),
      objects_(PBXObjects::make(objects)) {
  setRootObject(rootObject);
  try {
    if (auto group = rootGroup()) group->assignParentToChildren();
  } catch (const PBXObjectError&) {
    // A document made in code may not have its main group yet; its children get their links later.
  }
}

PBXProj::PBXProj(const platform::FilePath& path) : objects_(PBXObjects::make()) {
  const std::string bytes = path.read();
  // Elsewhere a repeated key takes the later value; in the objects table that would drop an object
  // (a merge gone wrong, say) without a word.
  const platform::PropertyList document =
      platform::readPropertyList(bytes, [](std::size_t depth, std::string_view parentKey, std::string_view key) {
        if (depth == 2 && parentKey == "objects") {
          throw DecodingError::dataCorrupted("", "objects", "the identifier " + std::string(key) +
                                                                " names more than one object.");
        }
      });
  const platform::PlistDictionary* root = document.dictionary();
  if (!root) throw DecodingError::typeMismatch("", "root", "a dictionary", platform::typeName(document.type()));

  ProjectDecodingContext context(objects_);
  ObjectDecoder decoder(*root, "", context);
  rootObjectReference = decoder.decodeReference("rootObject");
  objectVersion = decoder.decodeIntIfPresent("objectVersion").value_or(0);
  archiveVersion = decoder.decodeIntIfPresent("archiveVersion").value_or(1);
  classes = decoder.decodeDictionaryIfPresent("classes").value_or(platform::PlistDictionary{});

  if (const platform::PropertyList* entries = decoder.value("objects")) {
    const platform::PlistDictionary* table = entries->dictionary();
    if (!table) throw DecodingError::typeMismatch("", "objects", "a dictionary", platform::typeName(entries->type()));
    // A table with an entry that is no dictionary counts as empty, so the root cannot be found.
    bool wellFormed = std::all_of(table->begin(), table->end(),
                                  [](const auto& entry) { return entry.second.dictionary() != nullptr; });
    if (wellFormed) {
      // Most identifiers a file names are its objects' own.
      context.objectReferenceRepository().reserve(table->size() + table->size() / 4);
      PBXObjectParser(context).parseAll(*table);
    }
  }

  rootGroup()->assignParentToChildren();
  updateProjectName(path);
}

void PBXProj::updateProjectName(const platform::FilePath& path) {
  platform::FilePath folder = path.parent();
  if (folder.extension() != "xcodeproj") return;
  std::string last = folder.lastComponent();
  std::string name;
  // The first non-empty piece between dots.
  for (std::size_t start = 0; start <= last.size();) {
    std::size_t dot = last.find('.', start);
    if (dot == std::string::npos) dot = last.size();
    if (dot > start) {
      name = last.substr(start, dot - start);
      break;
    }
    start = dot + 1;
  }
  if (auto project = rootProject()) project->name = name;
}

std::shared_ptr<PBXProject> PBXProj::rootObject() const {
  return rootObjectReference ? rootObjectReference->getObject<PBXProject>() : nullptr;
}

void PBXProj::setRootObject(const std::shared_ptr<PBXProject>& project) {
  rootObjectReference = project ? project->reference() : nullptr;
}

std::shared_ptr<PBXProject> PBXProj::rootProject() const {
  return rootObjectReference ? rootObjectReference->getThrowingObject<PBXProject>() : nullptr;
}

std::shared_ptr<PBXGroup> PBXProj::rootGroup() const {
  auto project = rootProject();
  if (!project) return nullptr;
  // A project made in code may not have its main group yet.
  if (!project->mainGroupReference) throw PBXObjectError::objectNotFound("");
  return project->mainGroupReference->getThrowingObject<PBXGroup>();
}

void PBXProj::batchUpdate(const platform::FilePath& sourceRoot,
                          const std::function<void(PBXBatchUpdater&)>& closure) {
  PBXBatchUpdater updater(objects_, sourceRoot);
  closure(updater);
}

void PBXProj::write(const platform::FilePath& path, bool override) { write(path, override, PBXOutputSettings{}); }

void PBXProj::write(const platform::FilePath& path, bool override, const PBXOutputSettings& outputSettings) {
  std::string text = PBXProjEncoder(outputSettings).encode(*this);
  // A file that already holds the text is left alone: Xcode reloads an open project whenever its
  // file changes, and version control and build tools go by the modification time.
  if (fileHolds(path, text)) return;
  // The write replaces the file atomically, so an existing file only needs removing first when it
  // is no file at all (a folder in the way).
  if (override && path.isDirectory()) path.remove();
  path.write(text);
}

bool PBXProj::operator==(const PBXProj& other) const {
  return platform::PropertyList(classes) == platform::PropertyList(other.classes) &&
         archiveVersion == other.archiveVersion && objectVersion == other.objectVersion && *objects_ == *other.objects_;
}

}  // namespace tessel
