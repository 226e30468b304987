#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Tessel/Project/Tessel.hpp"

namespace tessel {
class PBXBuildPhase;
class PBXFileReference;
class PBXTarget;
}  // namespace tessel

namespace outfitter {

// A file to add to the project under the command's group "Vantrel". The name is also how an
// existing reference is recognised; the path is relative to that group, whose own path is "./"
// under the project's source root.
struct File {
  std::string name;
  std::string path;

  // The unpacked SDK, in the working directory, which lies at `scriptsFolder` in the project's
  // folder (see Configurator::scriptsPath).
  static File xcframework(std::string_view scriptsFolder);
};

// A run-script phase to add to the app target: its name, the script, and the script's input paths.
struct ShellScript {
  std::string name;
  std::string script;
  std::vector<std::string> inputPaths;

  // The phase that uploads crash-report symbols when the customer builds the app, running the
  // uploader's script in the working directory, which lies at `scriptsFolder` in the project's
  // folder.
  static ShellScript crashlitycs(std::string_view scriptsFolder);
};

// The path of a file of the working directory as the project records it, relative to the
// project's folder: `name` below `scriptsFolder`, or `name` alone when the folder is ".".
std::string inScriptsFolder(std::string_view scriptsFolder, std::string_view name);

// One configuration step: it knows the project bundle's path and the app target's name, does one
// job on the project, and answers true when it did it, false when it skipped it; a failure is
// thrown. Paths of the file system are relative to the working directory, the customer's
// VantrelScripts folder.
//
// The project-editing helpers every step shares live here. Each step loads its own bundle, edits it
// in memory and saves it with `save` (or through the build-phase helpers, which save).
class Configurator {
 public:
  Configurator(std::string projectPath, std::string appTarget)
      : projectPath_(std::move(projectPath)), appTarget_(std::move(appTarget)) {}
  virtual ~Configurator() = default;
  Configurator(const Configurator&) = delete;
  Configurator& operator=(const Configurator&) = delete;

  const std::string& projectPath() const { return projectPath_; }
  const std::string& appTarget() const { return appTarget_; }

  virtual bool run() = 0;

 protected:
  // The first target of that exact name (native, then legacy, then aggregate targets);
  // CustomError::unknownTarget when there is none.
  std::shared_ptr<tessel::PBXTarget> getTarget(const std::string& name, const tessel::Tessel& project) const;

  // Fails with CustomError::crashlyticsScriptNotFound, naming the working directory, unless it is
  // the scripts folder: the one that holds the crash-report script Crashlytics/run. A step that
  // writes into the project a path of the working directory checks this before it changes
  // anything, since a reference found by its name is kept by every later run.
  void requireScriptsFolder() const;

  // The working directory relative to the folder that holds the .xcodeproj ("VantrelScripts" in
  // the documented layout, "." when the command runs in the project's folder): paths the command
  // writes into the project go through it, so that they name the files where they are.
  std::string scriptsFolder() const;

  // The reference of each file: a file reference of the project with the file's name when there is
  // one (another target of the project may have added it), else a new reference in the group
  // "Vantrel" of the main group, which is made when there is none. Returns each reference once,
  // in the order of the files; a second file of the same name adds nothing. Nothing is saved.
  // CustomError::noMainGroup when the main group cannot be found.
  std::vector<std::shared_ptr<tessel::PBXFileReference>> addFiles(const std::vector<File>& files,
                                                                  tessel::Tessel& project) const;

  // Adds the files to the project and to the app target's resources phase, and saves the bundle,
  // so that the app copies one file of each name: the name a file gets in the app is the last part
  // of its path, and names compare as a Mac's default disk compares them (letter case ignored,
  // canonically equivalent names one name). A file of that name that the target's resources phases
  // copy already is kept as it is: when it lies where the file does (places compared the same way),
  // nothing more is added for it; when it is another file, the file is not added and a notice names
  // the file already there. Otherwise a reference of the project that lies where the file does, in
  // whatever group, is used before one found by the file's name (as addFiles finds it) or a new
  // one. Errors as addFiles and addResourcesBuildPhase.
  void addResourceFiles(const std::vector<File>& files, tessel::Tessel& project) const;

  // The same with the app target's frameworks phases and addFrameworksBuildPhase, so that the app
  // links one framework of each name: two of one name make one product, and Xcode fails the build.
  void addFrameworkFiles(const std::vector<File>& files, tessel::Tessel& project) const;

  // The file reference of the project, in whatever group, whose full path is the absolute `path`
  // on a Mac's default disk (letter case ignored, canonically equivalent names one name); none when
  // there is none. References whose place cannot be worked out are passed over.
  std::shared_ptr<tessel::PBXFileReference> findReference(const platform::FilePath& path,
                                                          const tessel::Tessel& project) const;

  // Adds one build file per reference to the app target's resources (frameworks) phase, unless
  // the phase holds one for that reference already, and saves the bundle. A target without such a
  // phase gets a notice line instead of the build files; the bundle is saved all the same, so the
  // step's other edits are kept.
  void addResourcesBuildPhase(const std::vector<std::shared_ptr<tessel::PBXFileReference>>& fileReferences,
                              tessel::Tessel& project) const;
  void addFrameworksBuildPhase(const std::vector<std::shared_ptr<tessel::PBXFileReference>>& fileReferences,
                               tessel::Tessel& project) const;

  // Appends the script's run-script phase to the app target and saves the bundle, unless the
  // target already has a phase of that name (then nothing changes and nothing is saved).
  void addRunScriptPhase(tessel::Tessel& project, const ShellScript& shellScript) const;

  // Writes the whole bundle back to the project path; documents that already hold what would be
  // written are left alone.
  void save(tessel::Tessel& project) const;

 private:
  enum class AppPhase { resources, frameworks };
  class AppFiles;
  std::vector<std::shared_ptr<tessel::PBXFileReference>> addFiles(const std::vector<File>& files,
                                                                  tessel::Tessel& project,
                                                                  AppFiles* inApp) const;
  void addBuildPhase(const std::shared_ptr<tessel::PBXBuildPhase>& phase,
                     const std::vector<std::shared_ptr<tessel::PBXFileReference>>& fileReferences,
                     tessel::Tessel& project) const;

  std::string projectPath_;
  std::string appTarget_;
};

// A notice of a step, in the notices' colour, on its own line.
void writeNotice(std::string_view text);

}  // namespace outfitter
