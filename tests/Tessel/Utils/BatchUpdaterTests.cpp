#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Error.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Utils/PBXBatchUpdater.hpp"
#include "Tessel/Utils/ReferenceGenerator.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace tessel {
namespace {

using platform::FilePath;

const FilePath kRoot = "/projects/Lanternfish";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The small fixture project, its source root /projects/Lanternfish, with more in its tree:
// - the main group lists Shared (a group without path, so at the main group's folder, whose
//   identifier comes first), Sources, Built (a group in the build folder, which has no full path)
//   and Moved.swift (a reference at Vendor/Moved.swift, a folder without group);
// - Sources lists Old.swift;
// - two references are in no group: Stray.swift, relative to a group, and Sources/Rooted.swift,
//   relative to the source root.
std::string projectText() {
  std::string text = FilePath(TESSEL_SOURCE_DIR "/tests/fixtures/Lanternfish.xcodeproj/project.pbxproj").read();
  text =
      replaced(text, "\t\t\t\t0A0000000000000000000002 /* Sources */,\n",
               "\t\t\t\t0A0000000000000000000000 /* Shared */,\n\t\t\t\t0A0000000000000000000002 /* Sources */,\n"
               "\t\t\t\t0A0000000000000000000025 /* Built */,\n\t\t\t\t0A0000000000000000000021 /* Moved.swift */,\n");
  text = replaced(
      text, "\t\t\tchildren = (\n\t\t\t);\n\t\t\tpath = Sources;",
      "\t\t\tchildren = (\n\t\t\t\t0A0000000000000000000022 /* Old.swift */,\n\t\t\t);\n\t\t\tpath = Sources;");
  text = replaced(text, "/* End PBXGroup section */", R"(		0A0000000000000000000000 /* Shared */ = {
			isa = PBXGroup;
			children = (
			);
			name = Shared;
			sourceTree = "<group>";
		};
		0A0000000000000000000025 /* Built */ = {
			isa = PBXGroup;
			children = (
			);
			name = Built;
			sourceTree = BUILT_PRODUCTS_DIR;
		};
/* End PBXGroup section */)");
  text = replaced(text, "/* Begin PBXGroup section */\n", R"(/* Begin PBXFileReference section */
		0A0000000000000000000021 /* Moved.swift */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.swift; path = Vendor/Moved.swift; sourceTree = "<group>"; };
		0A0000000000000000000022 /* Old.swift */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.swift; path = Old.swift; sourceTree = "<group>"; };
		0A0000000000000000000023 /* Stray.swift */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.swift; path = Stray.swift; sourceTree = "<group>"; };
		0A0000000000000000000024 /* Sources/Rooted.swift */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.swift; path = Sources/Rooted.swift; sourceTree = SOURCE_ROOT; };
/* End PBXFileReference section */

/* Begin PBXGroup section */
)");
  return text;
}

struct Project {
  testing_support::TemporaryFolder folder;
  PBXProj proj;
  std::shared_ptr<PBXProject> project;

  Project() : proj(folder.file("Lanternfish.xcodeproj/project.pbxproj", projectText())), project(proj.rootProject()) {}

  std::string encoded() { return PBXProjEncoder().encode(proj); }
  std::shared_ptr<PBXGroup> group(const std::string& identifier) const {
    return proj.objects()->groups().find(identifier);
  }
  // Adds each file in one batch; the reference of the last.
  std::shared_ptr<PBXFileReference> add(const std::vector<std::string>& files,
                                        const PBXSourceTree& tree = PBXSourceTree::group()) {
    std::shared_ptr<PBXFileReference> last;
    proj.batchUpdate(kRoot, [&](PBXBatchUpdater& updater) {
      for (const auto& file : files) last = updater.addFile(*project, file, tree);
    });
    return last;
  }
};

const std::string kSources = "0A0000000000000000000002";

std::string identifier(const std::string& type, const std::vector<std::string>& path) {
  return ReferenceGenerator().candidate(type, path, 1);
}

std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::Error& error) {
    return error.description();
  }
  return "no error";
}

TEST(BatchUpdaterTest, AddsFilesInTheGroupsOfTheirFolders) {
  struct Case {
    std::vector<std::string> files;
    PBXSourceTree tree;
    std::optional<std::string> path;  // of the last file's reference
    std::optional<std::string> fileType;
    std::vector<std::string> namePath;  // of the last file, from the project
    std::vector<std::vector<std::string>> groupsMade;
  };
  const Case cases[] = {
      // A folder with a group: nothing made.
      {{"/projects/Lanternfish/Sources/App.swift"},
       PBXSourceTree::group(),
       "App.swift",
       "sourcecode.swift",
       {"Lanternfish", "Sources", "App.swift"},
       {}},
      // Two files of a new folder: its group is made once.
      {{"/projects/Lanternfish/Sources/Feature/View.swift", "/projects/Lanternfish/Sources/Feature/Model.swift"},
       PBXSourceTree::group(),
       "Model.swift",
       "sourcecode.swift",
       {"Lanternfish", "Sources", "Feature", "Model.swift"},
       {{"Lanternfish", "Sources", "Feature"}}},
      // Only the main group holds the folder: the chain below it is made.
      {{"/projects/Lanternfish/Resources/Images/logo.png"},
       PBXSourceTree::group(),
       "logo.png",
       "image.png",
       {"Lanternfish", "Resources", "Images", "logo.png"},
       {{"Lanternfish", "Resources"}, {"Lanternfish", "Resources", "Images"}}},
      // The main group's folder is also Shared's; the main group, met first in the tree, holds it.
      {{"/projects/Lanternfish/Root.swift"},
       PBXSourceTree::group(),
       "Root.swift",
       "sourcecode.swift",
       {"Lanternfish", "Root.swift"},
       {}},
      // A reference in no group has no folder to be found by: the file gets a new one.
      {{"/projects/Lanternfish/Stray.swift"},
       PBXSourceTree::group(),
       "Stray.swift",
       "sourcecode.swift",
       {"Lanternfish", "Stray.swift"},
       {}},
      // The path by source tree.
      {{"/projects/Lanternfish/Sources/App.swift"},
       PBXSourceTree::sourceRoot(),
       "Sources/App.swift",
       "sourcecode.swift",
       {"Lanternfish", "Sources", "App.swift"},
       {}},
      {{"/projects/Lanternfish/Sources/App.swift"},
       PBXSourceTree::absolute(),
       "/projects/Lanternfish/Sources/App.swift",
       "sourcecode.swift",
       {"Lanternfish", "Sources", "App.swift"},
       {}},
      {{"/projects/Lanternfish/Sources/App.swift"},
       PBXSourceTree::buildProductsDir(),
       std::nullopt,
       "sourcecode.swift",
       {"Lanternfish", "Sources", "App.swift"},
       {}},
      // No type without a known extension.
      {{"/projects/Lanternfish/Sources/README"},
       PBXSourceTree::group(),
       "README",
       std::nullopt,
       {"Lanternfish", "Sources", "README"},
       {}},
      {{"/projects/Lanternfish/Sources/data.unknownext"},
       PBXSourceTree::group(),
       "data.unknownext",
       std::nullopt,
       {"Lanternfish", "Sources", "data.unknownext"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.back() + " " + c.tree.description());
    Project p;
    const auto groupsBefore = p.proj.objects()->groups().size();
    auto file = p.add(c.files, c.tree);
    p.encoded();
    EXPECT_EQ(file->uuid(), identifier("PBXFileReference", c.namePath));
    EXPECT_EQ(file->name, FilePath(c.files.back()).lastComponent());
    EXPECT_EQ(file->path, c.path);
    EXPECT_EQ(file->sourceTree, c.tree);
    EXPECT_EQ(file->lastKnownFileType, c.fileType);
    EXPECT_EQ(file->explicitFileType, c.fileType);
    ASSERT_EQ(p.proj.objects()->groups().size(), groupsBefore + c.groupsMade.size());
    for (const auto& made : c.groupsMade) {
      auto group = p.group(identifier("PBXGroup", made));
      ASSERT_TRUE(group) << made.back();
      EXPECT_EQ(group->name, made.back());
      EXPECT_EQ(group->path, made.back());
    }
    auto parent = std::dynamic_pointer_cast<PBXGroup>(file->parent.lock());
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->childrenReferences.back(), file->reference());
    EXPECT_EQ(parent->fullPath(kRoot), FilePath(c.files.back()).parent());
  }
}

TEST(BatchUpdaterTest, AFileTheTreeHoldsIsReturnedAsItIs) {
  const std::pair<std::string, std::string> cases[] = {
      {"/projects/Lanternfish/Sources/Old.swift", "0A0000000000000000000022"},
      // Listed by the main group, not by a group of its folder: no group is made for the folder, and
      // the reference is not listed twice.
      {"/projects/Lanternfish/Vendor/Moved.swift", "0A0000000000000000000021"},
  };
  for (const auto& [path, existing] : cases) {
    SCOPED_TRACE(path);
    Project p;
    const std::string before = p.encoded();
    EXPECT_EQ(p.add({path})->uuid(), existing);
    EXPECT_EQ(p.encoded(), before);
  }
}

TEST(BatchUpdaterTest, AReferenceNoGroupListsJoinsTheGroupOfItsFolder) {
  Project p;
  auto file = p.add({"/projects/Lanternfish/Sources/Rooted.swift"});
  EXPECT_EQ(file->uuid(), "0A0000000000000000000024");
  EXPECT_EQ(p.group(kSources)->childrenReferences.back(), file->reference());
  EXPECT_EQ(file->parent.lock(), p.group(kSources));
  EXPECT_EQ(p.proj.objects()->fileReferences().size(), 4u);
}

TEST(BatchUpdaterTest, AddingAFileAgainChangesNothing) {
  const std::vector<std::string> files = {"/projects/Lanternfish/Sources/Feature/View.swift",
                                          "/projects/Lanternfish/Assets/logo.png"};
  Project p;
  p.add(files);
  const std::string first = p.encoded();
  // In a new batch, whose caches are built from the project as it is now, and twice in one batch.
  p.add(files);
  EXPECT_EQ(p.encoded(), first);
  p.add({files[0], files[0], files[1]});
  EXPECT_EQ(p.encoded(), first);
}

TEST(BatchUpdaterTest, FailuresChangeNothing) {
  const std::string root = " in source root: \"/projects/Lanternfish\"";
  const std::pair<std::function<void(PBXBatchUpdater&, Project&)>, std::string> cases[] = {
      // Outside the main group's folder no group could be named.
      {[](PBXBatchUpdater& updater, Project& p) {
         updater.addFile(*p.project, "/elsewhere/App.swift", PBXSourceTree::group());
       },
       "Cannot calculate full path for file element \"/elsewhere/App.swift\"" + root},
      {[](PBXBatchUpdater& updater, Project& p) {
         updater.addFile(*p.project, "Sources/App.swift", PBXSourceTree::group());
       },
       "Cannot calculate full path for file element \"Sources/App.swift\"" + root},
      // A group in the build folder has no folder of its own in the project.
      {[](PBXBatchUpdater& updater, Project& p) {
         updater.addFile(p.group("0A0000000000000000000025"), "App.o", PBXSourceTree::group());
       },
       "Cannot calculate full path for file element \"\"" + root},
      // A group without a name or a path is never made.
      {[](PBXBatchUpdater& updater, Project& p) {
         updater.createChildGroups(p.group(kSources), "/projects/Lanternfish/Sources", {"Feature", "A//B"});
       },
       "Cannot calculate full path for file element \"/projects/Lanternfish/Sources/A//B\"" + root},
      {[](PBXBatchUpdater& updater, Project& p) {
         updater.createChildGroups(p.group(kSources), "/projects/Lanternfish/Sources", {""});
       },
       "Cannot calculate full path for file element \"/projects/Lanternfish/Sources/\"" + root},
  };
  for (const auto& [call, error] : cases) {
    SCOPED_TRACE(error);
    Project p;
    const std::string before = p.encoded();
    EXPECT_EQ(errorOf([&] { p.proj.batchUpdate(kRoot, [&](PBXBatchUpdater& updater) { call(updater, p); }); }), error);
    EXPECT_EQ(p.encoded(), before);
  }
}

TEST(BatchUpdaterTest, AddsAFileByNameToAGroup) {
  Project p;
  std::shared_ptr<PBXFileReference> file;
  p.proj.batchUpdate(kRoot, [&](PBXBatchUpdater& updater) {
    file = updater.addFile(p.group(kSources), "Extra.swift", PBXSourceTree::group());
    EXPECT_EQ(updater.addFile(p.group(kSources), "Old.swift", PBXSourceTree::group())->uuid(),
              "0A0000000000000000000022");
    // Shared lies at the main group's folder; the main group already lists this file.
    EXPECT_EQ(
        updater.addFile(p.group("0A0000000000000000000000"), "Vendor/Moved.swift", PBXSourceTree::group())->uuid(),
        "0A0000000000000000000021");
  });
  EXPECT_TRUE(p.group("0A0000000000000000000000")->childrenReferences.empty());
  p.encoded();
  EXPECT_EQ(file->uuid(), identifier("PBXFileReference", {"Lanternfish", "Sources", "Extra.swift"}));
  EXPECT_EQ(file->path, "Extra.swift");
  EXPECT_EQ(p.group(kSources)->childrenReferences.size(), 2u);
}

TEST(BatchUpdaterTest, ChildGroupsAreMadeOncePerFolder) {
  Project p;
  p.proj.batchUpdate(kRoot, [&](PBXBatchUpdater& updater) {
    auto sources = p.group(kSources);
    EXPECT_EQ(updater.createChildGroups(sources, "/projects/Lanternfish/Sources", {}), sources);
    // The groups of the tree are known from here on.
    updater.addFile(*p.project, "/projects/Lanternfish/Sources/App.swift", PBXSourceTree::group());
    // A part with "/" makes a group per piece; each is found again afterwards.
    auto deepest = updater.createChildGroups(sources, "/projects/Lanternfish/Sources", {"A/B", "C"});
    EXPECT_EQ(deepest->name, "C");
    const auto groups = p.proj.objects()->groups().size();
    auto inC = updater.addFile(*p.project, "/projects/Lanternfish/Sources/A/B/C/x.swift", PBXSourceTree::group());
    auto inA = updater.addFile(*p.project, "/projects/Lanternfish/Sources/A/y.swift", PBXSourceTree::group());
    EXPECT_EQ(p.proj.objects()->groups().size(), groups);
    EXPECT_EQ(inC->parent.lock(), deepest);
    EXPECT_EQ(std::dynamic_pointer_cast<PBXGroup>(inA->parent.lock())->name, "A");
  });
  p.encoded();
  EXPECT_TRUE(p.group(identifier("PBXGroup", {"Lanternfish", "Sources", "A", "B", "C"})));
}

TEST(BatchUpdaterTest, AGroupInNoStoreCannotBeExtended) {
  Project p;
  auto loose = PBXObject::create<PBXGroup>(PBXSourceTree::group(), "Loose", "Loose");
  EXPECT_EQ(errorOf([&] {
              p.proj.batchUpdate(kRoot, [&](PBXBatchUpdater& updater) {
                updater.createChildGroups(loose, "/projects/Lanternfish/Loose", {"A"});
              });
            }),
            "Trying to use object PBXGroup with reference '" + std::string(loose->uuid()) + "' before being added to any project");
}

}  // namespace
}  // namespace tessel
