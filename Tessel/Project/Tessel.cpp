#include "Tessel/Project/Tessel.hpp"

#include <sys/stat.h>

#include "Tessel/Errors/BundleNameError.hpp"
#include "Tessel/Errors/TesselError.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"

namespace tessel {

std::optional<platform::FilePath> preferredEntry(const platform::FilePath& folder, std::string_view preferred,
                                                 std::string_view suffix) {
  platform::FilePath exact = folder + preferred;
  if (exact.exists()) return exact;
  try {
    for (const auto& entry : folder.children()) {
      const std::string name = entry.lastComponent();
      if (name.size() > suffix.size() && name.ends_with(suffix)) return entry;
    }
  } catch (const platform::FileError&) {
    // An unreadable folder has no entries to offer.
  }
  return std::nullopt;
}

struct Tessel::Loaded {
  XCWorkspace workspace;
  PBXProj pbxproj;
  std::optional<XCSharedData> sharedData;
  std::vector<XCUserData> userData;
  std::optional<ReadDocument> readWorkspace;
};

namespace {

constexpr std::string_view kWorkspaceDataFile = "contents.xcworkspacedata";

PBXProj loadProject(const platform::FilePath& path) {
  if (!path.isDirectory()) throw TesselError::notFound(path);
  auto file = preferredEntry(path, "project.pbxproj", ".pbxproj");
  if (!file) throw TesselError::pbxprojNotFound(path);
  return PBXProj(*file);
}

std::optional<XCSharedData> loadSharedData(const platform::FilePath& path) {
  try {
    return XCSharedData(XCSharedData::path(path));
  } catch (const std::exception&) {
    // A shared folder that cannot be read is left out, and left on disk as it is.
    return std::nullopt;
  }
}

std::vector<XCUserData> loadUserData(const platform::FilePath& path) {
  std::vector<XCUserData> users;
  const platform::FilePath folder = XCUserData::path(path);
  if (!folder.isDirectory()) return users;
  for (const auto& entry : entriesOrNone(folder)) {
    const std::string name = entry.lastComponent();
    if (!name.ends_with(".xcuserdatad") || !entry.isDirectory()) continue;
    try {
      users.emplace_back(entry);
    } catch (const std::exception&) {
    }
  }
  return users;
}

}  // namespace

Tessel::Tessel(const platform::FilePath& path)
    : Tessel([&] {
        PBXProj pbxproj = loadProject(path);
        Loaded loaded{XCWorkspace(), std::move(pbxproj), std::nullopt, {}, std::nullopt};
        if (auto folder = preferredEntry(path, "project.xcworkspace", ".xcworkspace")) {
          loaded.workspace = XCWorkspace(*folder);
          const platform::FilePath dataFile = *folder + kWorkspaceDataFile;
          if (dataFile.exists()) {
            loaded.readWorkspace = readDocument(dataFile, [&] { return loaded.workspace.data.rawContents(); });
          }
        }
        loaded.sharedData = loadSharedData(path);
        loaded.userData = loadUserData(path);
        return loaded;
      }()) {}

Tessel::Tessel(Loaded loaded)
    : workspace(std::move(loaded.workspace)),
      pbxproj(std::move(loaded.pbxproj)),
      sharedData(std::move(loaded.sharedData)),
      userData(std::move(loaded.userData)),
      readWorkspace_(std::move(loaded.readWorkspace)) {}

Tessel::Texts Tessel::checkWritable(const platform::FilePath& path, Documents documents) const {
  for (const auto& user : userData) {
    if (!isPlainFileName(user.userName + ".xcuserdatad") || !isPlainFileName(user.userName)) {
      throw BundleNameError::invalidUserName(user.userName);
    }
  }
  Texts texts;
  if (documents == Documents::all) {
    checkFolderCanBeMade(path);
    checkFileCanBeWritten(workspacePath(path) + kWorkspaceDataFile);
    checkFileCanBeWritten(pbxprojPath(path));
    texts.workspace = workspace.data.rawContents();  // a text it cannot hold stops the save here
  }
  if (sharedData) {
    const platform::FilePath folder = sharedDataPath(path);
    switch (documents) {
      case Documents::all: texts.shared = sharedData->checkWritable(folder); break;
      case Documents::schemes: texts.shared = sharedData->checkSchemes(folder); break;
      case Documents::breakpoints: texts.shared = sharedData->checkBreakpoints(folder); break;
      case Documents::userData: break;
    }
  }
  texts.users.reserve(userData.size());
  for (const auto& user : userData) {
    const platform::FilePath folder = XCUserData::path(path, user.userName);
    switch (documents) {
      case Documents::all:
      case Documents::userData: texts.users.push_back(user.checkWritable(folder)); break;
      case Documents::schemes: texts.users.push_back(user.checkSchemes(folder)); break;
      case Documents::breakpoints: texts.users.push_back(user.checkBreakpoints(folder)); break;
    }
  }
  return texts;
}

void Tessel::write(const platform::FilePath& path, bool override) { write(path, override, PBXOutputSettings{}); }

void Tessel::write(const platform::FilePath& path, bool override, const PBXOutputSettings& outputSettings) {
  const Texts texts = checkWritable(path, Documents::all);
  // The project file is rendered with the checks, last (rendering gives new objects their
  // identifiers): a text it cannot hold, or a graph that would not load, stops the save before the
  // folder is made or any document written.
  std::string project;
  // Room for a text about the size of the file there now: grown piece by piece, the text would be
  // copied and its memory touched afresh several times over.
  struct stat present {};
  if (::stat(pbxprojPath(path).string().c_str(), &present) == 0 && S_ISREG(present.st_mode)) {
    project.reserve(static_cast<std::size_t>(present.st_size) / 8 * 9);
  }
  PBXProjEncoder(outputSettings).encode(pbxproj, [&project](std::string_view piece) { project.append(piece); });
  path.createDirectories();
  writeDocument(workspacePath(path) + kWorkspaceDataFile, texts.workspace, readWorkspace_);
  pbxproj.writeEncoded(pbxprojPath(path), override, project);
  if (sharedData) sharedData->write(sharedDataPath(path), override, *texts.shared);
  for (std::size_t index = 0; index < userData.size(); ++index) {
    const XCUserData& user = userData[index];
    user.write(XCUserData::path(path, user.userName), texts.users[index]);
  }
}

void Tessel::writeWorkspace(const platform::FilePath& path, bool) const {
  writeDocument(workspacePath(path) + kWorkspaceDataFile, workspace.data.rawContents(), readWorkspace_);
}

void Tessel::writePBXProj(const platform::FilePath& path, bool override, const PBXOutputSettings& outputSettings) {
  pbxproj.write(pbxprojPath(path), override, outputSettings);
}

void Tessel::writeSharedData(const platform::FilePath& path, bool override) {
  // Absent shared data writes and removes nothing: a shared folder that failed to load stays.
  if (sharedData) sharedData->write(sharedDataPath(path), override);
}

void Tessel::writeUserData(const platform::FilePath& path, bool) {
  const Texts texts = checkWritable(path, Documents::userData);
  for (std::size_t index = 0; index < userData.size(); ++index) {
    const XCUserData& user = userData[index];
    user.write(XCUserData::path(path, user.userName), texts.users[index]);
  }
}

void Tessel::writeSchemes(const platform::FilePath& path, bool override) {
  const Texts texts = checkWritable(path, Documents::schemes);
  if (sharedData) sharedData->writeSchemes(sharedDataPath(path), override, *texts.shared);
  for (std::size_t index = 0; index < userData.size(); ++index) {
    const XCUserData& user = userData[index];
    user.writeSchemes(XCUserData::path(path, user.userName), texts.users[index]);
  }
}

void Tessel::writeBreakPoints(const platform::FilePath& path, bool override) {
  const Texts texts = checkWritable(path, Documents::breakpoints);
  if (sharedData) sharedData->writeBreakpoints(sharedDataPath(path), override, *texts.shared);
  for (std::size_t index = 0; index < userData.size(); ++index) {
    const XCUserData& user = userData[index];
    user.writeBreakpoints(XCUserData::path(path, user.userName), texts.users[index]);
  }
}

bool Tessel::operator==(const Tessel& other) const {
  return workspace == other.workspace && pbxproj == other.pbxproj && sharedData == other.sharedData &&
         userData == other.userData;
}

}  // namespace tessel
