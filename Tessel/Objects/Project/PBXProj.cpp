#include "Tessel/Objects/Project/PBXProj.hpp"

#include <algorithm>
#include <cerrno>
#include <new>

#include "Platform/AtomicFile.hpp"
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
  // The tree borrows its texts from the bytes; both are dropped once the objects are decoded.
  const std::string bytes = path.read();
  // Elsewhere a repeated key takes the later value; in the objects table that would drop an object
  // (a merge gone wrong, say) without a word.
  const platform::PropertyListTree document = [&] {
    try {
      return platform::readPropertyListTree(bytes, [](std::size_t depth, std::string_view parentKey, std::string_view key) {
        if (depth == 2 && parentKey == "objects") {
          throw DecodingError::dataCorrupted("", "objects", "the identifier " + std::string(key) +
                                                                " names more than one object.");
        }
      });
    } catch (const platform::PropertyListError& error) {
      throw error.inFile(path.string());
    } catch (const std::bad_alloc&) {
      throw platform::FileError(platform::FileError::Case::readFailed, path.string(), ENOMEM);
    }
  }();
  const auto& root = document.root();
  if (root.type != platform::PropertyList::Type::dictionary) {
    throw DecodingError::typeMismatch("", "root", "a dictionary", platform::typeName(root.type));
  }

  ProjectDecodingContext context(objects_);
  ObjectDecoder decoder(document, root, "", context);
  rootObjectReference = decoder.decodeReference("rootObject");
  objectVersion = decoder.decodeIntIfPresent("objectVersion").value_or(0);
  archiveVersion = decoder.decodeIntIfPresent("archiveVersion").value_or(1);
  classes = decoder.decodeDictionaryIfPresent("classes").value_or(platform::PlistDictionary{});

  if (const auto* table = decoder.find("objects")) {
    if (table->type != platform::PropertyList::Type::dictionary) {
      throw DecodingError::typeMismatch("", "objects", "a dictionary", platform::typeName(table->type));
    }
    // A table with an entry that is no dictionary counts as empty, so the root cannot be found.
    const auto entries = document.members(*table);
    bool wellFormed = std::all_of(entries.begin(), entries.end(), [&](const auto& entry) {
      return document.node(entry.node).type == platform::PropertyList::Type::dictionary;
    });
    if (wellFormed) {
      // Most identifiers a file names are its objects' own.
      context.objectReferenceRepository().reserve(entries.size() + entries.size() / 4);
      PBXObjectParser(context).parseAll(document, *table);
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
  const PBXProjEncoder encoder(outputSettings);
  // The write replaces the file atomically, so an existing file only needs removing first when it
  // is no file at all (a folder in the way), and only once the text is known to encode.
  if (path.isDirectory()) {
    const std::string text = encoder.encode(*this);
    if (override) path.remove();
    path.write(text);
    return;
  }
  // A file that already holds the text is left alone: Xcode reloads an open project whenever its
  // file changes, and version control and build tools go by the modification time. The text is
  // compared with the file's bytes as it is rendered; from the first difference on, it goes to the
  // temporary file in pieces of about a megabyte, so the whole text is never held. A failing object
  // leaves the target as it was (the temporary is removed).
  std::string existing;
  try {
    if (path.exists()) existing = path.read();
  } catch (const platform::FileError&) {
    // An unreadable file counts as different, and is replaced.
  }
  std::size_t same = 0;  // how many leading bytes of the text the file holds; npos once they differ
  constexpr std::size_t kPiece = 1 << 20;
  constexpr std::size_t kDirect = 1 << 14;
  platform::AtomicFileWriter file(path);
  std::string pending;
  encoder.encode(*this, [&](std::string_view text) {
    if (same != std::string::npos) {
      if (existing.compare(same, text.size(), text) == 0) {
        same += text.size();
        return;
      }
      // The bytes so far are the file's own: they go first, and the file's copy is no longer needed.
      file.write(std::string_view(existing).substr(0, same));
      std::string().swap(existing);
      same = std::string::npos;
    }
    // A large piece (a run of entries) goes to the file as it is; only small ones are gathered,
    // so that most of the text is not copied once more on its way out.
    if (!pending.empty() && (text.size() >= kDirect || pending.size() + text.size() > kPiece)) {
      file.write(pending);
      pending.clear();
    }
    if (text.size() >= kDirect) {
      file.write(text);
    } else {
      pending.append(text);
    }
  });
  if (same == existing.size()) return;
  if (same != std::string::npos) file.write(std::string_view(existing).substr(0, same));
  file.write(pending);
  file.commit();
}

bool PBXProj::operator==(const PBXProj& other) const {
  return platform::PropertyList(classes) == platform::PropertyList(other.classes) &&
         archiveVersion == other.archiveVersion && objectVersion == other.objectVersion && *objects_ == *other.objects_;
}

}  // namespace tessel
