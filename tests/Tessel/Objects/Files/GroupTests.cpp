/*
 * Tests how a PBXGroup edits its children: name lookups, building chains of new groups and variant
 * groups, adding file references, and the errors that must leave the store untouched. Each test or
 * case parses a fresh store from kProject or an inline fragment, so edits never carry over between
 * cases. addFile works out a new reference's path from the file, the source tree and the group's
 * own location under kRoot. A last test covers the set operations of GroupAddingOptions.
 */
#include <gtest/gtest.h>

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Errors/PBXProjError.hpp"
#include "Tessel/Errors/TesselEditingError.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Files/PBXVariantGroup.hpp"
#include "Tessel/Objects/Files/XCVersionGroup.hpp"
#include "tests/Platform/TemporaryFolder.hpp"
#include "tests/Tessel/Objects/ObjectFixture.hpp"

namespace tessel {
namespace {

using namespace testing_objects;

// The main group (no path) holds Sources, which holds App.swift; a reference that no group lists
// and one with a path of separators only must not disturb the search of addFile.
const char* const kProject = R"({
  PROJ = {isa = PBXProject; buildConfigurationList = CL; compatibilityVersion = "Xcode 14.0"; mainGroup = MAIN; targets = (); };
  MAIN = {isa = PBXGroup; children = (SRC, SDK, VAR, VER, NAMED); sourceTree = "<group>"; };
  SRC = {isa = PBXGroup; children = (APP); path = Sources; sourceTree = "<group>"; };
  APP = {isa = PBXFileReference; lastKnownFileType = sourcecode.swift; path = App.swift; sourceTree = "<group>"; };
  SDK = {isa = PBXGroup; children = (); path = Frameworks; sourceTree = SDKROOT; };
  VAR = {isa = PBXVariantGroup; children = (); name = Main.storyboard; sourceTree = "<group>"; };
  VER = {isa = XCVersionGroup; children = (); name = Model.xcdatamodeld; sourceTree = "<group>"; };
  NAMED = {isa = PBXFileReference; path = Named.txt; sourceTree = "<group>"; };
  AAA1 = {isa = PBXFileReference; path = App.swift; sourceTree = "<group>"; };
  AAA2 = {isa = PBXFileReference; path = "/"; sourceTree = "<group>"; };
})";

// The source root handed to addFile. A group-tree location resolves from it, so MAIN, which has no
// path, stands for /root and SRC for /root/Sources.
const platform::FilePath kRoot("/root");

// Turns references into their identifier texts, so a children list can be compared in order with a
// plain vector of strings.
std::vector<std::string> identifiersOf(const std::vector<ReferencePtr>& references) {
  std::vector<std::string> result;
  for (const auto& reference : references) result.emplace_back(reference->value());
  return result;
}

// group() and file() match by name only and are case sensitive; group() accepts PBXGroup,
// PBXVariantGroup and XCVersionGroup children, file() only file references.
TEST(GroupTest, ChildrenAndLookups) {
  Objects objects(R"({
    G = {isa = PBXGroup; children = (MISSING, A, V, W, F, P); sourceTree = "<group>"; };
    A = {isa = PBXGroup; children = (); name = A; sourceTree = "<group>"; };
    V = {isa = PBXVariantGroup; children = (); name = V; sourceTree = "<group>"; };
    W = {isa = XCVersionGroup; children = (); name = W; path = P; sourceTree = "<group>"; };
    F = {isa = PBXFileReference; name = F; sourceTree = "<group>"; };
    P = {isa = PBXFileReference; path = P; sourceTree = "<group>"; };
  })");
  auto g = objects.get<PBXGroup>("G");
  // MISSING names no object in the store, so six listed identifiers yield five children.
  EXPECT_EQ(g->children().size(), 5u);  // the missing child is left out
  EXPECT_EQ(g->group("A"), objects.get<PBXGroup>("A"));
  EXPECT_EQ(g->group("V"), objects.get<PBXGroup>("V"));
  EXPECT_EQ(g->group("W"), objects.get<PBXGroup>("W"));
  EXPECT_EQ(g->group("a"), nullptr);
  EXPECT_EQ(g->group("F"), nullptr);
  EXPECT_EQ(g->group("P"), nullptr);  // the path is not looked at
  EXPECT_EQ(g->file("F"), objects.get<PBXFileReference>("F"));
  EXPECT_EQ(g->file("P"), nullptr);
  EXPECT_EQ(g->file("A"), nullptr);

  // Setting children lists exactly them, and links nothing.
  g->setChildren({objects.get<PBXFileElement>("F"), objects.get<PBXFileElement>("A")});
  // childrenReferences holds the new list in the given order, F before A, replacing the six
  // identifiers that were parsed.
  EXPECT_EQ(identifiersOf(g->childrenReferences), (std::vector<std::string>{"F", "A"}));
  EXPECT_EQ(objects.get<PBXFileElement>("F")->parent.lock(), nullptr);
  g->assignParentToChildren();
  EXPECT_EQ(objects.get<PBXFileElement>("F")->parent.lock(), g);
}

// The name is split at each separator and empty parts are kept: "" gives one group named "", and
// "a//b" gives three, the middle one named "". Each new group nests inside the one before it, so
// SRC gains exactly one child.
TEST(GroupTest, AddGroupMakesAChainOfNewGroups) {
  struct Case {
    const char* name;
    GroupAddingOptions options;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"A/B", {}, {"A", "B"}},
      {"A/B", GroupAddingOptions::withoutFolder, {"A", "B"}},
      {"", {}, {""}},
      {"a//b", {}, {"a", "", "b"}},
      {"One", {}, {"One"}},
  };
  for (const auto& [name, options, parts] : cases) {
    SCOPED_TRACE(name);
    Objects objects(kProject);
    auto src = objects.get<PBXGroup>("SRC");
    auto before = src->childrenReferences.size();
    auto made = src->addGroup(name, options);
    ASSERT_EQ(made.size(), parts.size());
    std::shared_ptr<PBXGroup> holder = src;
    for (std::size_t i = 0; i < made.size(); ++i) {
      const auto& group = made[i];
      EXPECT_EQ(group->name, parts[i]);
      // With withoutFolder the group has a name but no path; otherwise the path repeats the name.
      EXPECT_EQ(group->path, options.contains(GroupAddingOptions::withoutFolder) ? std::nullopt
                                                                                  : std::optional(parts[i]));
      EXPECT_EQ(group->sourceTree, PBXSourceTree::group());
      EXPECT_EQ(group->parent.lock(), holder);
      EXPECT_EQ(holder->childrenReferences.back(), group->reference());
      EXPECT_EQ(objects.store->groups().find(group->uuid()), group);
      // New groups carry temporary references, unlike the identifiers read from the fragment.
      EXPECT_TRUE(group->reference()->isTemporary());
      holder = group;
    }
    EXPECT_TRUE(made.back()->childrenReferences.empty());
    // Only the head of the chain is appended to SRC; the rest hang below it.
    EXPECT_EQ(src->childrenReferences.size(), before + 1);
  }

  // Existing groups are never reused.
  Objects objects(kProject);
  auto main = objects.get<PBXGroup>("MAIN");
  // MAIN starts with five children, and each call appends a new group even when one named A
  // exists, giving seven. group("A") then returns the first match in children order.
  auto first = main->addGroup("A");
  auto second = main->addGroup("A");
  EXPECT_NE(first[0], second[0]);
  EXPECT_EQ(main->childrenReferences.size(), 7u);
  EXPECT_EQ(main->group("A"), first[0]);
}

// Variant groups get a name and no path, nest like plain groups and go into the store's variant
// group table, beside VAR: three in all.
TEST(GroupTest, AddVariantGroupMakesNamedVariantGroups) {
  Objects objects(kProject);
  auto main = objects.get<PBXGroup>("MAIN");
  auto made = main->addVariantGroup("X/Y");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->name, "X");
  EXPECT_EQ(made[1]->name, "Y");
  EXPECT_EQ(made[0]->path, std::nullopt);
  EXPECT_EQ(made[1]->path, std::nullopt);
  EXPECT_EQ(made[0]->parent.lock(), main);
  EXPECT_EQ(made[1]->parent.lock(), made[0]);
  EXPECT_EQ(main->childrenReferences.back(), made[0]->reference());
  EXPECT_EQ(made[0]->childrenReferences, std::vector<ReferencePtr>{made[1]->reference()});
  EXPECT_EQ(objects.store->variantGroups().size(), 3u);
}

// One addFile expectation: the identifier of the group to add to, the absolute file, the tree, and
// the expected path and file type, which is checked against both lastKnownFileType and
// explicitFileType.
struct AddFileCase {
  const char* group;
  const char* file;
  PBXSourceTree sourceTree;
  std::optional<std::string> path;
  std::optional<std::string> fileType;
};

// In the group tree the path is relative to the group's location: from MAIN (/root)
// "/root/Sources/App2.swift" becomes "Sources/App2.swift", and from SRC "/root/Other/a.txt"
// becomes "../Other/a.txt". The source-root tree is relative to kRoot, and the absolute, SDK and
// developer trees keep the full path. Build products, none and custom trees get no path. A missing
// or unknown extension gives no type.
TEST(GroupTest, AddFileMakesAReferenceInTheGivenTree) {
  const AddFileCase cases[] = {
      {"MAIN", "/root/Sources/App2.swift", PBXSourceTree::group(), "Sources/App2.swift", "sourcecode.swift"},
      {"SRC", "/root/Sources/New.swift", PBXSourceTree::group(), "New.swift", "sourcecode.swift"},
      {"SRC", "/root/Sources/Sub/x.h", PBXSourceTree::group(), "Sub/x.h", "sourcecode.c.h"},
      {"SRC", "/root/Other/a.txt", PBXSourceTree::group(), "../Other/a.txt", "text"},
      {"SRC", "/root/Other/a.txt", PBXSourceTree::sourceRoot(), "Other/a.txt", "text"},
      {"SRC", "/elsewhere/a.txt", PBXSourceTree::absolute(), "/elsewhere/a.txt", "text"},
      {"SRC", "/sdk/a.txt", PBXSourceTree::sdkRoot(), "/sdk/a.txt", "text"},
      {"SRC", "/dev/a.txt", PBXSourceTree::developerDir(), "/dev/a.txt", "text"},
      {"SRC", "/built/App.app", PBXSourceTree::buildProductsDir(), std::nullopt, "wrapper.application"},
      {"SRC", "/x/a.txt", PBXSourceTree::none(), std::nullopt, "text"},
      {"SRC", "/x/a.txt", PBXSourceTree::custom("MY_ROOT"), std::nullopt, "text"},
      {"SRC", "/root/Sources/README", PBXSourceTree::group(), "README", std::nullopt},
      {"SRC", "/root/Sources/data.unknownextension", PBXSourceTree::group(), "data.unknownextension", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " " + c.file + " " + c.sourceTree.description());
    Objects objects(kProject);
    auto group = objects.get<PBXGroup>(c.group);
    auto file = group->addFile(c.file, c.sourceTree, kRoot, true, false);
    EXPECT_EQ(file->path, c.path);
    // The name is always the file's last component, whatever the tree.
    EXPECT_EQ(file->name, platform::FilePath(c.file).lastComponent());
    EXPECT_EQ(file->sourceTree, c.sourceTree);
    EXPECT_EQ(file->lastKnownFileType, c.fileType);
    EXPECT_EQ(file->explicitFileType, c.fileType);
    EXPECT_EQ(file->parent.lock(), group);
    EXPECT_EQ(group->childrenReferences.back(), file->reference());
    EXPECT_EQ(objects.store->fileReferences().find(file->uuid()), file);
    if (c.sourceTree == PBXSourceTree::group()) {
      // Resolving the new path through its parents and normalizing gives back the input, e.g.
      // /root/Sources + ../Other/a.txt gives /root/Other/a.txt.
      EXPECT_EQ(file->fullPath(kRoot)->normalized().string(), c.file);
    }
  }
}

// Linking MAIN's children gives SRC a parent, so APP's full path resolves under /root. AAA1 shares
// APP's path text but is listed by no group, and AAA2's path is a bare separator; neither may be
// taken for the match.
TEST(GroupTest, AddFileWithOverrideReusesTheReferenceThatPointsAtTheFile) {
  Objects objects(kProject);
  objects.get<PBXGroup>("MAIN")->assignParentToChildren();
  auto main = objects.get<PBXGroup>("MAIN");
  auto src = objects.get<PBXGroup>("SRC");
  auto app = objects.get<PBXFileReference>("APP");
  auto fileCount = objects.store->fileReferences().size();

  // Listed by a second group as it is: path, parent and tree unchanged.
  EXPECT_EQ(main->addFile("/root/Sources/App.swift", PBXSourceTree::group(), kRoot, true, false), app);
  EXPECT_EQ(app->path, "App.swift");
  EXPECT_EQ(app->parent.lock(), src);
  EXPECT_EQ(app->fullPath(kRoot), platform::FilePath("/root/Sources/App.swift"));
  EXPECT_EQ(main->childrenReferences.back(), app->reference());
  // Again, and into the group that already lists it: nothing changes.
  auto mainChildren = main->childrenReferences;
  // "./" normalizes away, and the tree argument does not stop the reuse. A group that already
  // lists the reference does not list it twice.
  EXPECT_EQ(main->addFile("/root/Sources/./App.swift", PBXSourceTree::sourceRoot(), kRoot, true, false), app);
  EXPECT_EQ(src->addFile("/root/Sources/App.swift", PBXSourceTree::group(), kRoot, true, false), app);
  EXPECT_EQ(main->childrenReferences, mainChildren);
  EXPECT_EQ(src->childrenReferences.size(), 1u);
  EXPECT_EQ(objects.store->fileReferences().size(), fileCount);

  // Without override a new reference is made all the same.
  auto fresh = src->addFile("/root/Sources/App.swift", PBXSourceTree::group(), kRoot, false, false);
  EXPECT_NE(fresh, app);
  EXPECT_EQ(fresh->path, "App.swift");
  EXPECT_EQ(objects.store->fileReferences().size(), fileCount + 1);
}

// The last argument asks addFile to check that the file exists. Absent.swift is accepted only
// because that check is off.
TEST(GroupTest, AddFileChecksThePresenceOfTheFileOnlyWhenAsked) {
  testing_support::TemporaryFolder folder;
  folder.file("Sources/Real.swift");
  Objects objects(kProject);
  auto src = objects.get<PBXGroup>("SRC");
  auto real = src->addFile(folder.path() + "Sources/Real.swift", PBXSourceTree::group(), folder.path(), true, true);
  EXPECT_EQ(real->path, "Real.swift");
  EXPECT_EQ(src->addFile(folder.path() + "Sources/Absent.swift", PBXSourceTree::group(), folder.path(), true, false)
                ->path,
            "Absent.swift");
}

// Every failing call must leave children and the store as they were.
TEST(GroupTest, EditingErrorsChangeNothing) {
  Objects objects(kProject);
  // Made outside the store and linked to no project, so every edit on it fails as orphaned.
  auto loose = PBXObject::create<PBXGroup>(PBXSourceTree::group(), "Loose", "Loose");
  auto sdk = objects.get<PBXGroup>("SDK");
  auto src = objects.get<PBXGroup>("SRC");
  // Returns true only for an orphaned PBXObjectError about the loose group; no exception returns
  // false, and any other exception escapes and fails the test.
  auto orphaned = [&](auto&& call) {
    try {
      call();
    } catch (const PBXObjectError& error) {
      EXPECT_EQ(error.type(), "PBXGroup");
      EXPECT_EQ(error.reference(), loose->uuid());
      return error.kind() == PBXObjectError::Case::orphaned;
    }
    return false;
  };
  EXPECT_TRUE(orphaned([&] { loose->addGroup("A"); }));
  EXPECT_TRUE(orphaned([&] { loose->addVariantGroup("A"); }));
  EXPECT_TRUE(orphaned([&] { loose->addFile("/nothing/here.swift", PBXSourceTree::group(), kRoot, true, true); }));
  EXPECT_TRUE(loose->childrenReferences.empty());

  try {
    // The same call on a linked group gets past the orphan check and fails because the file is
    // missing, reporting that path.
    src->addFile("/nothing/here.swift", PBXSourceTree::group(), kRoot, true, true);
    FAIL();
  } catch (const TesselEditingError& error) {
    EXPECT_EQ(error.path(), platform::FilePath("/nothing/here.swift"));
  }
  // A group without a location cannot place a file.
  try {
    // SDK sits in the SDKROOT tree, so no folder under kRoot can be found for it, and the error
    // names kRoot and its path Frameworks.
    sdk->addFile("/root/Sources/X.swift", PBXSourceTree::absolute(), kRoot, true, false);
    FAIL();
  } catch (const PBXProjError& error) {
    EXPECT_EQ(error, PBXProjError::invalidGroupPath(kRoot, "Frameworks"));
  }
  EXPECT_TRUE(sdk->childrenReferences.empty());
  EXPECT_EQ(src->childrenReferences.size(), 1u);
  // Four file references remain: APP, NAMED, AAA1 and AAA2.
  EXPECT_EQ(objects.store->fileReferences().size(), 4u);
}

// GroupAddingOptions behaves as a bit set with withoutFolder as bit 1: the empty set is a subset
// of any set, and a list with duplicates collapses to one member.
TEST(GroupAddingOptionsTest, SetOperations) {
  GroupAddingOptions none;
  auto folderless = GroupAddingOptions::withoutFolder;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(folderless.rawValue(), 1);
  EXPECT_TRUE(folderless.contains(none));
  EXPECT_FALSE(none.contains(folderless));
  EXPECT_TRUE(none.isSubset(folderless));
  EXPECT_TRUE(folderless.isSuperset(none));
  EXPECT_EQ(none | folderless, folderless);
  EXPECT_EQ(none & folderless, none);
  EXPECT_EQ(folderless ^ folderless, none);
  EXPECT_EQ((GroupAddingOptions{folderless, folderless}), folderless);
  none.insert(folderless);
  EXPECT_EQ(none, folderless);
  none.remove(folderless);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace tessel
