/*
 * Loads an Xcode project bundle into a Tessel (project file, workspace, shared data and per-user
 * data) and saves it back. Only a path that is not a folder, or a folder without a project file,
 * stops a load outright. Missing workspace, shared or user folders, and shared or user folders
 * that fail to load, are left out. The full write and the partial data writes collect their steps
 * in a SavePlan. Every document is rendered and its place checked before commit writes anything,
 * and the project file is rendered first. The workspace data's rendering at read time is kept, so
 * an unchanged workspace is saved with its own bytes.
 */
#include "Tessel/Project/Tessel.hpp"

#include <sys/stat.h>

#include <string_view>

#include "Tessel/Errors/BundleNameError.hpp"
#include "Tessel/Errors/TesselError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"

namespace tessel {

// Returns folder/preferred when it exists. Otherwise it returns the first child, in the order
// children() lists them, whose name ends in the suffix and is longer than it. For example, with
// "project.pbxproj" absent, "App.pbxproj" is taken, but an entry named just ".pbxproj" is not.
// Returns none when nothing matches or when the folder cannot be listed.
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

// Everything the path constructor reads, gathered in one value so the loading lambda can build it
// whole and then delegate to the member-wise constructor.
struct Tessel::Loaded {
  XCWorkspace workspace;
  PBXProj pbxproj;
  std::optional<XCSharedData> sharedData;
  std::vector<XCUserData> userData;
  std::optional<ReadDocument> readWorkspace;
};

namespace {

constexpr std::string_view kWorkspaceDataFile = "contents.xcworkspacedata";

// Throws notFound when the path is not a folder, and pbxprojNotFound when it holds no project
// file; errors from parsing the file itself propagate.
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

// Each child folder whose name ends in ".xcuserdatad" becomes one XCUserData. A folder that throws
// while loading is skipped, so one unreadable user does not stop the load.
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
        // The project is loaded before anything else, so its errors end the constructor before any
        // other folder is read.
        PBXProj pbxproj = loadProject(path);
        Loaded loaded{XCWorkspace(), std::move(pbxproj), std::nullopt, {}, std::nullopt};
        if (auto folder = preferredEntry(path, "project.xcworkspace", ".xcworkspace")) {
          loaded.workspace = XCWorkspace(*folder);
          const platform::FilePath dataFile = *folder + kWorkspaceDataFile;
          if (dataFile.exists()) {
            // Pairs the rendering of the workspace just loaded with the file's bytes. A later save
            // whose rendering still matches writes those bytes back unchanged.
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

// Every user name must be a plain file name both alone and with ".xcuserdatad" appended, and no
// two names may fall together as UniqueFileNames judges them. The first offender throws, before
// any plan is built or file touched.
void Tessel::checkUserNames() const {
  UniqueFileNames users;
  for (const auto& user : userData) {
    if (!isPlainFileName(user.userName + ".xcuserdatad") || !isPlainFileName(user.userName)) {
      throw BundleNameError::invalidUserName(user.userName);
    }
    if (const std::string* first = users.insert(user.userName)) {
      throw TesselWritingError::duplicateName({}, "user data folders", *first, user.userName);
    }
  }
}

// Documents::userData plans no shared data, while every value plans something for each user.
// Documents::all and Documents::userData plan each user's whole folder. The override flag reaches
// only the shared data.
void Tessel::planData(const platform::FilePath& path, bool override, Documents documents, SavePlan& plan) const {
  if (sharedData) {
    const platform::FilePath folder = sharedDataPath(path);
    switch (documents) {
      case Documents::all: sharedData->plan(folder, override, plan); break;
      case Documents::schemes: sharedData->planSchemes(folder, override, plan); break;
      case Documents::breakpoints: sharedData->planBreakpoints(folder, override, plan); break;
      case Documents::userData: break;
    }
  }
  for (const auto& user : userData) {
    const platform::FilePath folder = XCUserData::path(path, user.userName);
    switch (documents) {
      case Documents::all:
      case Documents::userData: user.plan(folder, plan); break;
      case Documents::schemes: user.planSchemes(folder, plan); break;
      case Documents::breakpoints: user.planBreakpoints(folder, plan); break;
    }
  }
}

void Tessel::write(const platform::FilePath& path, bool override) { write(path, override, PBXOutputSettings{}); }

void Tessel::write(const platform::FilePath& path, bool override, const PBXOutputSettings& outputSettings) {
  checkUserNames();
  // The project file is rendered first: that gives new objects their identifiers, which schemes and
  // breakpoint lists name. A text it cannot hold, or a graph that would not load, stops the save
  // before any document is written.
  std::string project;
  // Room for a text about the size of the file there now: grown piece by piece, the text would be
  // copied and its memory touched afresh several times over.
  struct stat present {};
  // Reserves 9/8 of the present file's size. For example, an 80000-byte file gives 80000 / 8 * 9 =
  // 90000 bytes. Nothing is reserved when the file is missing or is not a regular file.
  if (::stat(pbxprojPath(path).string().c_str(), &present) == 0 && S_ISREG(present.st_mode)) {
    project.reserve(static_cast<std::size_t>(present.st_size) / 8 * 9);
  }
  PBXProjEncoder(outputSettings).encode(pbxproj, [&project](std::string_view piece) { project.append(piece); });
  SavePlan plan;
  // The bundle folder is the first step, so commit makes it before any document inside it is
  // written.
  plan.makeFolder(path);
  plan.write(workspacePath(path) + kWorkspaceDataFile, workspace.data.rawContents(), readWorkspace_);
  plan.write(pbxprojPath(path), std::move(project));
  planData(path, override, Documents::all, plan);
  plan.commit();
}

// The override flag is not used; only the workspace data file is planned and committed.
void Tessel::writeWorkspace(const platform::FilePath& path, bool) const {
  SavePlan plan;
  plan.write(workspacePath(path) + kWorkspaceDataFile, workspace.data.rawContents(), readWorkspace_);
  plan.commit();
}

// The project file is written directly, outside any SavePlan, so the other documents are neither
// checked nor written here.
void Tessel::writePBXProj(const platform::FilePath& path, bool override, const PBXOutputSettings& outputSettings) {
  pbxproj.write(pbxprojPath(path), override, outputSettings);
}

void Tessel::writeSharedData(const platform::FilePath& path, bool override) {
  // Absent shared data writes and removes nothing: a shared folder that failed to load stays.
  if (sharedData) sharedData->write(sharedDataPath(path), override);
}

void Tessel::writeUserData(const platform::FilePath& path, bool override) { writeData(path, override, Documents::userData); }

void Tessel::writeSchemes(const platform::FilePath& path, bool override) { writeData(path, override, Documents::schemes); }

void Tessel::writeBreakPoints(const platform::FilePath& path, bool override) {
  writeData(path, override, Documents::breakpoints);
}

// Shared by the partial writes. User names are checked as in the full write, but no project file
// is rendered.
void Tessel::writeData(const platform::FilePath& path, bool override, Documents documents) const {
  checkUserNames();
  SavePlan plan;
  planData(path, override, documents, plan);
  plan.commit();
}

// readWorkspace_ takes no part: bundles with equal content compare equal whatever bytes were read
// from disk.
bool Tessel::operator==(const Tessel& other) const {
  return workspace == other.workspace && pbxproj == other.pbxproj && sharedData == other.sharedData &&
         userData == other.userData;
}

}  // namespace tessel
