// Project files that are unusual, damaged or hostile: each must load and write back equal, or fail
// with a clear error; never crash, hang or lose an object without a word.

#include <gtest/gtest.h>

#include <plist/plist.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Platform/OldStylePropertyListReader.hpp"
#include "Platform/PropertyListWriter.hpp"

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "tests/Tessel/Objects/ProjectFile/ProjectFileSupport.hpp"

namespace tessel {
namespace {

using namespace testing_project_file;

constexpr const char* kSourcesGroup = "0A0000000000000000000002";

// Loads the text from a bundle, adds a file to the group, writes; then the written file must load
// and write back to the same bytes.
std::string addFileAndWrite(const fs::path& folder, const std::string& text, const std::string& groupIdentifier) {
  auto path = saved(folder, text);
  PBXProj proj{path};
  auto group = proj.objects()->groups().find(groupIdentifier);
  EXPECT_TRUE(group);
  if (!group) return "";
  auto file = group->addFile(platform::FilePath((folder / "Sources" / "main.m").string()), PBXSourceTree::group(),
                             platform::FilePath(folder.string()), true, false);
  proj.write(path, false);
  EXPECT_FALSE(file->reference()->isTemporary());
  const std::string written = readFile(path.string());
  PBXProj{path}.write(path, false);
  EXPECT_EQ(readFile(path.string()), written);
  return written;
}

TEST(DamagedProjectTest, GroupsThatListEachOtherAreWalkedOnce) {
  const std::string text = readFile(kFixture);
  // The Sources group lists the main group, which lists Sources: a loop of two, and one of one.
  const std::string loops[] = {
      replaced(text, "\t\t\tchildren = (\n\t\t\t);\n\t\t\tpath = Sources;",
               "\t\t\tchildren = (\n\t\t\t\t0A0000000000000000000001,\n\t\t\t);\n\t\t\tpath = Sources;"),
      replaced(text, "\t\t\tchildren = (\n\t\t\t);\n\t\t\tpath = Sources;",
               "\t\t\tchildren = (\n\t\t\t\t0A0000000000000000000002 /* Sources */,\n\t\t\t);\n\t\t\tpath = Sources;"),
  };
  int index = 0;
  for (const auto& loop : loops) {
    SCOPED_TRACE(index);
    const fs::path folder = scratch("loop" + std::to_string(index++));
    auto path = saved(folder, loop);
    PBXProj proj{path};
    auto group = proj.objects()->groups().find(kSourcesGroup);
    // A file added in code to a group inside the loop gets its identifier on write.
    auto file = PBXObject::create<PBXFileReference>(PBXSourceTree::group(), "main.m");
    proj.add(file);
    group->childrenReferences.push_back(file->reference());
    proj.write(path, false);
    EXPECT_FALSE(file->reference()->isTemporary());
    const std::string written = readFile(path.string());
    EXPECT_NE(written.find(std::string(file->uuid()) + " /* main.m */"), std::string::npos);
    PBXProj{path}.write(path, false);
    EXPECT_EQ(readFile(path.string()), written);
  }
}

TEST(DamagedProjectTest, DeepGroupNestingAddsAFileInLinearTime) {
  // 100,000 groups, each inside the one before, under Sources: deep enough that a walk with one
  // stack frame per group runs out of stack.
  constexpr int kDepth = 100'000;
  auto identifier = [](int index) {
    char text[32];
    std::snprintf(text, sizeof text, "1B%022d", index);
    return std::string(text);
  };
  std::string groups;
  for (int index = 0; index < kDepth; ++index) {
    groups += "\t\t" + identifier(index) + " = {\n\t\t\tisa = PBXGroup;\n\t\t\tchildren = (\n";
    if (index + 1 < kDepth) groups += "\t\t\t\t" + identifier(index + 1) + ",\n";
    groups += "\t\t\t);\n\t\t\tpath = g;\n\t\t\tsourceTree = \"<group>\";\n\t\t};\n";
  }
  std::string text = replaced(readFile(kFixture), "/* Begin PBXGroup section */\n", "/* Begin PBXGroup section */\n" + groups);
  text = replaced(text, "\t\t\tchildren = (\n\t\t\t);\n\t\t\tpath = Sources;",
                  "\t\t\tchildren = (\n\t\t\t\t" + identifier(0) + ",\n\t\t\t);\n\t\t\tpath = Sources;");
  const auto start = std::chrono::steady_clock::now();
  const std::string written = addFileAndWrite(scratch("deep"), text, identifier(kDepth - 1));
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Linear work takes a few seconds here (more under sanitizers); quadratic work would take hours.
  EXPECT_LT(seconds, 120.0);
  EXPECT_NE(written.find("/* main.m */"), std::string::npos);
}

TEST(DamagedProjectTest, NewObjectsOutsideTheStoreGetGeneratedIdentifiers) {
  // Neither new object is in the store, and nothing in the store is new.
  {
    // A build file that a phase lists.
    PBXProj proj{platform::FilePath(kFixture.string())};
    auto buildFile = PBXObject::create<PBXBuildFile>();
    proj.objects()->sourcesBuildPhases().find("0A0000000000000000000004")->fileReferences->push_back(
        buildFile->reference());
    const std::string text = PBXProjEncoder().encode(proj);
    EXPECT_FALSE(buildFile->reference()->isTemporary());
    EXPECT_EQ(text.find("TEMP_"), std::string::npos) << text;
  }
  {
    // A root project that the caller holds: it gets its identifier, and the file, which would not
    // load without it, is refused.
    PBXProj proj{platform::FilePath(kFixture.string())};
    auto project = PBXObject::create<PBXProject>(
        "Lanternfish", proj.objects()->configurationLists().find("0A0000000000000000000007"), "Xcode 14.0",
        proj.rootGroup());
    proj.setRootObject(project);
    EXPECT_EQ(failureOf([&] { PBXProjEncoder().encode(proj); }), "Tessel.PBXProjEncoderError:2");
    EXPECT_FALSE(project->reference()->isTemporary());
  }
}

TEST(DamagedProjectTest, AProjectWithoutMainGroupMakesADocument) {
  auto list = PBXObject::create<XCConfigurationList>();
  auto project = PBXObject::create<PBXProject>("P", list, "Xcode 14.0", nullptr);
  PBXProj proj(project, 55, 1, {}, {project, list});
  EXPECT_EQ(failureOf([&] { proj.rootGroup(); }), "Tessel.PBXObjectError:1:");
}

// The fixture's tree in the XML form.
std::string asXml(const std::string& text) {
  return platform::writeXMLPropertyList(platform::readOldStylePropertyList(text));
}

// The fixture's tree in the binary form, through libplist's writer.
std::string asBinary(const std::string& text) {
  const std::string xml = asXml(text);
  plist_t root = nullptr;
  plist_from_xml(xml.c_str(), static_cast<std::uint32_t>(xml.size()), &root);
  char* bytes = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  std::string result(bytes, length);
  std::free(bytes);
  plist_free(root);
  return result;
}

// Each occurrence of `from` replaced by `to` (of the same length, for binary files).
std::string replacedAll(std::string bytes, const std::string& from, const std::string& to) {
  EXPECT_NE(bytes.find(from), std::string::npos) << from;
  for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
    bytes.replace(at, from.size(), to);
  }
  return bytes;
}

// The text a user is shown for the load of the bytes as a bundle's project file.
std::string loadFailure(const fs::path& folder, const std::string& bytes) {
  try {
    PBXProj proj{saved(folder, bytes)};
  } catch (const platform::Error& error) {
    return error.localizedDescription();
  }
  return "no error";
}

TEST(DamagedProjectTest, RepeatedIdentifiersAndInvalidTextsFailToLoad) {
  const std::string text = readFile(kFixture);
  // A second phase entry whose identifier differs from the first in its last character, so that a
  // binary file can be made to repeat the identifier by changing that one string.
  const std::string phase = "\t\t0A0000000000000000000004 /* Sources */ = {\n\t\t\tisa = PBXSourcesBuildPhase;";
  const std::string twoPhases =
      replaced(text, phase, "\t\t0A000000000000000000000F = {\n\t\t\tisa = PBXSourcesBuildPhase;\n\t\t\tfiles = (\n\t\t\t);\n\t\t};\n" + phase);
  const std::string repeated = "Cannot read the project file: the value of \"objects\" is invalid: the identifier "
                               "0A0000000000000000000004 names more than one object.";
  const std::string group = "Cannot read object 0A0000000000000000000002 (PBXGroup): the value of \"path\" is invalid: ";
  const std::pair<std::string, std::string> cases[] = {
      {replacedAll(twoPhases, "0A000000000000000000000F", "0A0000000000000000000004"), repeated},
      {replacedAll(asBinary(twoPhases), "0A000000000000000000000F", "0A0000000000000000000004"), repeated},
      {replacedAll(asXml(twoPhases), "0A000000000000000000000F", "0A0000000000000000000004"), repeated},
      // Texts the forms can carry and a written project file cannot.
      {replaced(text, "path = Sources;", "path = \"Sou\\0rces\";"), group + "the text holds a zero character."},
      // Every way the text form has to a zero character: an escape of either kind, a raw zero byte,
      // a backslash before one; in a key as in a value.
      {replaced(text, "path = Sources;", "path = \"Sou\\U0000rces\";"), group + "the text holds a zero character."},
      {replaced(text, "path = Sources;", std::string("path = \"Sou") + '\0' + "rces\";"), group + "the text holds a zero character."},
      {replaced(text, "path = Sources;", std::string("path = 'Sou\\") + '\0' + "rces';"), group + "the text holds a zero character."},
      {replaced(text, "path = Sources;", "path = Sources; \"k\\0\" = x;"),
       "Cannot read object 0A0000000000000000000002 (PBXGroup): the value of \"\" is invalid: a key holds a zero "
       "character."},
      {replaced(asXml(text), "<string>Sources</string>", "<string>Sou&#xD800;rces</string>"),
       group + "the text is not valid UTF-8."},
      // The group's path as a binary string object: marker 0x57 (seven bytes of text).
      {replacedAll(asBinary(text), "\x57" "Sources", "\x57" "Sou\xFF" "ces"), group + "the text is not valid UTF-8."},
      {replaced(asXml(text), "<key>SDKROOT</key>", "<key>SDK\xC0\x80" "ROOT</key>"),
       "Cannot read object 0A0000000000000000000009 (XCBuildConfiguration): the value of \"buildSettings\" is "
       "invalid: a key is not valid UTF-8."},
  };
  const fs::path folder = scratch("invalid");
  int index = 0;
  for (const auto& [bytes, expected] : cases) {
    SCOPED_TRACE(index);
    EXPECT_EQ(loadFailure(folder / std::to_string(index++), bytes), expected);
  }
}

// Keys that recent Xcode versions write in the project object come back in their place, in the
// layout Xcode gives them, whichever form the file was read in.
TEST(ProjectFileTest, RecentProjectKeysAreWrittenBackInTheirPlace) {
  const std::string fixture = readFile(kFixture);
  const std::string mainGroup = "\t\t\tmainGroup = 0A0000000000000000000001;\n";
  const std::string minimized = replaced(fixture, mainGroup, mainGroup + "\t\t\tminimizedProjectReferenceProxies = 1;\n");
  const std::string both = replaced(minimized, "\t\t\tprojectDirPath = \"\";\n",
                                    "\t\t\tpreferredProjectObjectVersion = 77;\n\t\t\tprojectDirPath = \"\";\n");
  const std::string flag = "<key>minimizedProjectReferenceProxies</key>\n\t\t\t<string>1</string>";
  const std::pair<std::string, std::string> cases[] = {
      {minimized, minimized},
      {both, both},
      {asXml(minimized), minimized},
      {replaced(asXml(minimized), flag, "<key>minimizedProjectReferenceProxies</key><integer>1</integer>"), minimized},
      {replaced(asXml(minimized), flag, "<key>minimizedProjectReferenceProxies</key><true/>"), minimized},
  };
  const fs::path folder = scratch("recent-keys");
  for (const auto& [text, written] : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    PBXProj proj{saved(folder, text)};
    EXPECT_EQ(PBXProjEncoder().encode(proj), written);
  }
}

TEST(DamagedProjectTest, RepeatedKeysElsewhereTakeTheLaterValueInEveryForm) {
  const std::string fixture = readFile(kFixture);
  const std::string text = replaced(fixture, "\t\t\tpath = Sources;\n", "\t\t\tpath = Old;\n\t\t\tpath = Sources;\n");
  const std::string xml = replaced(asXml(fixture), "<key>path</key>\n\t\t\t<string>Sources</string>",
                                   "<key>path</key>\n\t\t\t<string>Old</string>\n\t\t\t<key>path</key>\n\t\t\t<string>Sources</string>");
  // A binary dictionary keeps both entries of a repeated key: "patj" sorts after "path" and is
  // then renamed.
  const std::string binary = replacedAll(
      asBinary(replaced(fixture, "\t\t\tpath = Sources;\n", "\t\t\tpath = Old;\n\t\t\tpatj = Sources;\n")), "patj", "path");
  const std::string forms[] = {text, xml, binary};
  const fs::path folder = scratch("repeated-keys");
  int index = 0;
  for (const auto& bytes : forms) {
    SCOPED_TRACE(index);
    PBXProj proj{saved(folder / std::to_string(index++), bytes)};
    EXPECT_EQ(proj.objects()->groups().find(kSourcesGroup)->path, "Sources");
    EXPECT_EQ(PBXProjEncoder().encode(proj), fixture);
  }
}

TEST(DamagedProjectTest, AProjectFileThatIsNoRegularFileFailsAtOnce) {
  const fs::path folder = scratch("special") / "Lanternfish.xcodeproj";
  fs::create_directories(folder);
  const std::string pipe = (folder / "project.pbxproj").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(failureOf([&] { PBXProj{platform::FilePath(pipe)}; }), "Platform.FileError:0");
  try {
    PBXProj{platform::FilePath(pipe)};
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.localizedDescription(), "Cannot read " + pipe + ": Not a regular file");
  }
}

TEST(DamagedProjectTest, AReadOnlyProjectFileIsNotReplaced) {
  const std::string text = readFile(kFixture);
  auto path = saved(scratch("read-only"), text);
  PBXProj proj{path};
  proj.add(PBXObject::create<PBXFileReference>(PBXSourceTree::group(), "main.m"));
  ASSERT_EQ(::chmod(path.string().c_str(), 0444), 0);
  try {
    proj.write(path, true);
    ADD_FAILURE() << "written";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.localizedDescription(), "Cannot write " + path.string() + ": Permission denied");
  }
  EXPECT_EQ(readFile(path.string()), text);
  ::chmod(path.string().c_str(), 0644);
}

}  // namespace
}  // namespace tessel
