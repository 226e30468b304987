#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>

#include <functional>

#include <functional>

#include "Platform/Parallel.hpp"
#include "Platform/PropertyListError.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Errors/PBXProjEncoderError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "Tessel/Utils/ReferenceGenerator.hpp"
#include "tests/Tessel/Objects/ProjectFile/ProjectFileSupport.hpp"

namespace tessel {
namespace {

using namespace testing_project_file;

TEST(ProjectFileTest, ReadsAndWritesTheFixtureUnchanged) {
  PBXProj proj{platform::FilePath(kFixture.string())};
  EXPECT_EQ(proj.rootProject()->name, "Lanternfish");
  EXPECT_EQ(proj.objectVersion, 55u);
  EXPECT_EQ(PBXProjEncoder().encode(proj), readFile(kFixture));
  // Any number of threads gives the same text.
  platform::setMaxThreads(1);
  EXPECT_EQ(PBXProjEncoder().encode(proj), readFile(kFixture));
  platform::setMaxThreads(0);
}

TEST(ProjectFileTest, WritingTheTextTheFileHoldsLeavesTheFileAlone) {
  const fs::path folder = scratch("unchanged");
  const platform::FilePath path = saved(folder, readFile(kFixture));
  // A second name for the file shows whether it was replaced (a replaced file loses the link).
  fs::create_hard_link(path.string(), (folder / "link").string());
  PBXProj proj{path};
  proj.write(path, true);
  EXPECT_EQ(fs::hard_link_count(path.string()), 2u);

  proj.rootProject()->developmentRegion = "fr";
  proj.write(path, true);
  EXPECT_EQ(fs::hard_link_count(path.string()), 1u);
  EXPECT_EQ(readFile(folder / "link"), readFile(kFixture));
  EXPECT_NE(readFile(path.string()), readFile(kFixture));
}

// A text of several megabytes reaches the file in pieces, each compared with what the file holds.
TEST(ProjectFileTest, ALargeTextIsWrittenInPiecesAndComparedWithTheFile) {
  const fs::path folder = scratch("large");
  const platform::FilePath path = saved(folder, readFile(kFixture));
  PBXProj proj{path};
  auto sources = proj.objects()->groups().find("0A0000000000000000000002");
  std::shared_ptr<PBXFileReference> last;
  for (int i = 0; i < 15000; ++i) {
    last = PBXObject::create<PBXFileReference>(PBXSourceTree::group(), "File" + std::to_string(i) + ".swift");
    proj.add(last);
    sources->childrenReferences.push_back(last->reference());
  }
  const std::string text = PBXProjEncoder().encode(proj);
  ASSERT_GT(text.size(), 2u << 20);  // three pieces at least
  platform::setMaxThreads(1);
  EXPECT_EQ(PBXProjEncoder().encode(proj), text);
  platform::setMaxThreads(0);

  proj.write(path, false);
  EXPECT_EQ(readFile(path.string()), text);
  fs::create_hard_link(path.string(), (folder / "link").string());
  proj.write(path, false);
  EXPECT_EQ(fs::hard_link_count(path.string()), 2u);  // unchanged: left alone

  // A difference near the end, after the first pieces matched.
  last->path = "Renamed.swift";
  const std::string renamed = PBXProjEncoder().encode(proj);
  proj.write(path, false);
  EXPECT_EQ(fs::hard_link_count(path.string()), 1u);
  EXPECT_EQ(readFile(path.string()), renamed);
  // A file that holds the text and more is replaced by the text alone.
  saved(folder, renamed + "\n");
  proj.write(path, false);
  EXPECT_EQ(readFile(path.string()), renamed);
  // No temporary file is left behind.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "Lanternfish.xcodeproj")) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST(ProjectFileTest, LoadingRules) {
  const std::string text = readFile(kFixture);
  const fs::path folder = scratch("loading");
  // Versions default to 1 and 0, also for a version that is no number.
  {
    std::string noVersions = replaced(replaced(text, "\tarchiveVersion = 1;\n", ""), "objectVersion = 55;", "objectVersion = abc;");
    PBXProj proj{saved(folder / "a", noVersions)};
    EXPECT_EQ(proj.archiveVersion, 1u);
    EXPECT_EQ(proj.objectVersion, 0u);
  }
  // The project is named after its bundle folder, up to the first dot.
  EXPECT_EQ(PBXProj(saved(folder / "b", text, "My.App.xcodeproj")).rootProject()->name, "My");
  // Outside a bundle the name stays as read (none here).
  {
    fs::create_directories(folder / "c");
    platform::FilePath loose((folder / "c" / "project.pbxproj").string());
    loose.write(text);
    EXPECT_EQ(PBXProj(loose).rootProject()->name, "");
  }
  const std::pair<std::string, std::string> failures[] = {
      {replaced(text, "\trootObject = 0A0000000000000000000005 /* Project object */;\n", ""),
       "Tessel.DecodingError:rootObject"},
      {text.substr(0, text.find("\tobjects = {")) + "\trootObject = 0A0000000000000000000005;\n}\n",
       "Tessel.PBXObjectError:1:0A0000000000000000000005"},
      {replaced(text, "0A0000000000000000000004 /* Sources */ = {\n", "0A0000000000000000000004 = text;\n\t\t0A000000000000000000000F = {\n"),
       "Tessel.PBXObjectError:1:0A0000000000000000000005"},
      {replaced(text, "isa = PBXSourcesBuildPhase;", "isa = PBXFileSystemSynchronizedRootGroup;"),
       "Tessel.PBXObjectError:0:PBXFileSystemSynchronizedRootGroup"},
      {"( a, b )", "Tessel.DecodingError:root"},
      {"{ rootObject = ", "Platform.PropertyListError:" +
                              std::to_string(static_cast<int>(platform::PropertyListError::Case::unexpectedEnd))},
  };
  int index = 0;
  for (const auto& [broken, expected] : failures) {
    SCOPED_TRACE(expected);
    auto path = saved(folder / ("f" + std::to_string(index++)), broken);
    EXPECT_EQ(failureOf([&] { PBXProj{path}; }), expected);
  }
  EXPECT_EQ(failureOf([&] { PBXProj{platform::FilePath((folder / "missing" / "project.pbxproj").string())}; }),
            "Platform.FileError:0");
}

TEST(ProjectFileTest, ReadingErrorsNameTheFile) {
  const fs::path folder = scratch("reading-errors");
  const std::pair<std::string, std::string> cases[] = {
      {"// !$*UTF8*$!\n{\n\tarchiveVersion = \"\xFF\";\n}\n", "line 3, column 20: invalid UTF-8"},
      {"{ rootObject = ", "line 1, column 16: unexpected end of the property list"},
      {"{ a = \"b; }", "line 1, column 7: unterminated string"},
  };
  int index = 0;
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(reason);
    const platform::FilePath path = saved(folder / std::to_string(index++), text);
    try {
      PBXProj{path};
      ADD_FAILURE() << "read without error";
    } catch (const platform::PropertyListError& error) {
      EXPECT_EQ(error.path(), path.string());
      EXPECT_EQ(error.localizedDescription(), "Cannot read " + path.string() + ": " + reason);
    }
  }
  // A file too large to hold (sparse: it takes no room on disk) fails as a file, not as memory.
  const platform::FilePath huge = saved(folder / "huge", "");
  const auto memory = static_cast<std::uintmax_t>(::sysconf(_SC_PHYS_PAGES)) * static_cast<std::uintmax_t>(::sysconf(_SC_PAGESIZE));
  std::error_code error;
  fs::resize_file(huge.string(), 2 * memory, error);
  if (error) GTEST_SKIP() << "this file system cannot hold a sparse file of " << 2 * memory << " bytes";
  EXPECT_EQ(failureOf([&] { PBXProj{huge}; }), "Platform.FileError:0");
}

TEST(ProjectFileTest, WritingRules) {
  const fs::path folder = scratch("writing");
  auto path = saved(folder, readFile(kFixture));
  PBXProj proj{path};
  // A read classes table is written empty.
  proj.classes = {{"Anything", platform::PlistDictionary{}}};
  proj.write(path, false);
  EXPECT_EQ(readFile(path.string()), readFile(kFixture));
  proj.write(path, true);
  EXPECT_EQ(readFile(path.string()), readFile(kFixture));

  // Without a root object nothing is written, and the file stays as it was.
  path.write("before");
  proj.rootObjectReference = nullptr;
  EXPECT_EQ(failureOf([&] { proj.write(path, true); }), "Tessel.PBXProjEncoderError:0");
  EXPECT_EQ(readFile(path.string()), "before");
}

// A project file that would be refused when read is not written: the root project must be one of
// the document's objects, and every project object needs a configuration list and a main group
// (the root project's a group of the document).
TEST(ProjectFileTest, AGraphTheReaderWouldRefuseIsNotWritten) {
  const fs::path folder = scratch("main-group");
  struct Case {
    const char* name;
    std::function<void(PBXProj&)> edit;
    const char* failure;  // "no error" when it is written, and loads
  };
  auto root = [](PBXProj& proj) { return proj.rootProject(); };
  auto make = [](PBXProj& proj, std::shared_ptr<PBXGroup> group) {
    return PBXObject::create<PBXProject>("Other", proj.objects()->configurationLists().find("0A0000000000000000000007"),
                                         "Xcode 14.0", std::move(group));
  };
  std::shared_ptr<PBXProject> held;  // a project the caller holds, outside the document
  const char* noMainGroup = "Tessel.PBXProjEncoderError:1";
  const char* noList = "Tessel.PBXProjEncoderError:3";
  const Case cases[] = {
      {"main group cleared", [&](PBXProj& proj) { root(proj)->mainGroupReference = nullptr; }, noMainGroup},
      {"main group naming no object",
       [&](PBXProj& proj) {
         root(proj)->mainGroupReference = PBXObjectReference::makePermanent("0A00000000000000000000FF", proj.objects());
       },
       noMainGroup},
      {"main group naming a target",
       [&](PBXProj& proj) { root(proj)->mainGroupReference = root(proj)->targetReferences[0]; }, noMainGroup},
      {"a main group the document does not hold",
       [&](PBXProj& proj) { root(proj)->setMainGroup(PBXObject::create<PBXGroup>(PBXSourceTree::group())); },
       noMainGroup},
      {"a root project made without a main group",
       [&](PBXProj& proj) {
         auto project = make(proj, nullptr);
         proj.add(project);
         proj.setRootObject(project);
       },
       noMainGroup},
      {"another project without a main group", [&](PBXProj& proj) { proj.add(make(proj, nullptr)); }, noMainGroup},
      {"a new main group of the document",
       [&](PBXProj& proj) {
         auto group = PBXObject::create<PBXGroup>(PBXSourceTree::group());
         proj.add(group);
         root(proj)->setMainGroup(group);
       },
       "no error"},
      {"a root project the document does not hold",
       [&](PBXProj& proj) {
         held = make(proj, proj.rootGroup());
         proj.setRootObject(held);
       },
       "Tessel.PBXProjEncoderError:2"},
      {"the root project's configuration list cleared",
       [&](PBXProj& proj) { root(proj)->buildConfigurationListReference = nullptr; }, noList},
      {"another project's configuration list cleared",
       [&](PBXProj& proj) {
         auto project = make(proj, proj.rootGroup());
         project->setBuildConfigurationList(nullptr);
         proj.add(project);
       },
       noList},
  };
  for (const auto& [name, edit, failure] : cases) {
    SCOPED_TRACE(name);
    auto path = saved(folder, readFile(kFixture));
    PBXProj proj{path};
    edit(proj);
    path.write("before");
    const std::string written = failureOf([&] { proj.write(path, true); });
    EXPECT_EQ(written, failure);
    if (written == "no error") {
      EXPECT_EQ(failureOf([&] { PBXProj{path}; }), "no error");
    } else {
      EXPECT_EQ(readFile(path.string()), "before");
    }
  }
}

// A key twice in one dictionary would be written twice and read back once: the save is refused,
// naming the object and the key, and the file stays as it was. Keys that differ (in case only, say)
// are no repeat.
TEST(ProjectFileTest, AKeyTwiceInADictionaryIsRefused) {
  const fs::path folder = scratch("duplicate-key");
  struct Case {
    const char* name;
    std::function<void(PBXProj&)> edit;
    const char* identifier;  // of the object named; none when the file is written
    const char* kind;
    const char* key;
  };
  auto settings = [](PBXProj& proj) -> platform::PlistDictionary& {
    return proj.objects()->buildConfigurations().find("0A0000000000000000000008")->buildSettings;
  };
  const Case cases[] = {
      {"a build setting appended again",
       [&](PBXProj& proj) { settings(proj).emplace_back("PRODUCT_NAME", platform::PropertyList("Other")); },
       "0A0000000000000000000008", "XCBuildConfiguration", "PRODUCT_NAME"},
      {"a new build setting appended twice",
       [&](PBXProj& proj) {
         settings(proj).emplace_back("OTHER_FLAGS", platform::PropertyList("-a"));
         settings(proj).emplace_back("OTHER_FLAGS", platform::PropertyList("-a"));
       },
       "0A0000000000000000000008", "XCBuildConfiguration", "OTHER_FLAGS"},
      {"a key twice inside a setting",
       [&](PBXProj& proj) {
         settings(proj).emplace_back("NESTED", platform::PlistDictionary{{"b", platform::PropertyList("1")},
                                                                         {"a", platform::PropertyList("2")},
                                                                         {"b", platform::PropertyList("3")}});
       },
       "0A0000000000000000000008", "XCBuildConfiguration", "b"},
      {"a project attribute appended again",
       [&](PBXProj& proj) { proj.rootProject()->attributes.emplace_back("LastUpgradeCheck", platform::PropertyList("1500")); },
       "0A0000000000000000000005", "PBXProject", "LastUpgradeCheck"},
      {"keys that differ in case only",
       [&](PBXProj& proj) {
         settings(proj).emplace_back("Zeta", platform::PropertyList("1"));
         settings(proj).emplace_back("zeta", platform::PropertyList("2"));
         settings(proj).emplace_back("product_name", platform::PropertyList("3"));
       },
       nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = saved(folder, readFile(kFixture));
    PBXProj proj{path};
    c.edit(proj);
    path.write("before");
    try {
      proj.write(path, true);
      EXPECT_EQ(c.identifier, nullptr) << "written";
      PBXProj reread{path};
      EXPECT_EQ(PBXProjEncoder().encode(reread), readFile(path.string()));
    } catch (const TesselWritingError& error) {
      ASSERT_NE(c.identifier, nullptr) << error.description();
      EXPECT_EQ(error.kind(), TesselWritingError::Case::duplicateKey);
      EXPECT_EQ(error.identifier(), c.identifier);
      EXPECT_EQ(error.objectKind(), c.kind);
      EXPECT_EQ(error.key(), c.key);
      EXPECT_EQ(readFile(path.string()), "before");
    }
  }
}

// The name of a project is never written, and only the root project's comes back when the file
// is read (from the bundle's name); the comments of the others are the same once read back.
TEST(ProjectFileTest, AProjectBesideTheRootIsWrittenAsItReadsBack) {
  const std::string list =
      "\t\t0A000000000000000000000A = {\n\t\t\tisa = XCConfigurationList;\n\t\t\tbuildConfigurations = (\n\t\t\t);\n"
      "\t\t\tdefaultConfigurationIsVisible = 0;\n\t\t};\n/* End XCConfigurationList section */";
  const std::string withList = replaced(readFile(kFixture), "/* End XCConfigurationList section */", list);
  const std::string project =
      "\t\t0A000000000000000000000B = {isa = PBXProject; buildConfigurationList = 0A000000000000000000000A; "
      "compatibilityVersion = \"Xcode 14.0\"; mainGroup = 0A0000000000000000000001; name = Other; };\n"
      "/* End PBXProject section */";
  struct Case {
    const char* name;
    std::string text;
    std::function<void(PBXProj&)> edit;
  };
  const Case cases[] = {
      {"named in the file", replaced(withList, "/* End PBXProject section */", project), [](PBXProj&) {}},
      {"named in code", withList,
       [](PBXProj& proj) {
         proj.add(PBXObject::create<PBXProject>(
             "Other", proj.objects()->configurationLists().find("0A000000000000000000000A"), "Xcode 14.0",
             proj.rootGroup()));
       }},
  };
  const fs::path folder = scratch("beside-root");
  for (const auto& [name, text, edit] : cases) {
    SCOPED_TRACE(name);
    auto path = saved(folder, text);
    PBXProj proj{path};
    edit(proj);
    proj.write(path, false);
    const std::string first = readFile(path.string());
    PBXProj{path}.write(path, false);
    EXPECT_EQ(readFile(path.string()), first);
    EXPECT_EQ(first.find("\"Other\""), std::string::npos);
    // The root project keeps its name in the comments.
    EXPECT_NE(first.find("PBXProject \"Lanternfish\" */ = {"), std::string::npos);
  }
}

TEST(ProjectFileTest, ARootThatNamesNoProjectCannotBeWritten) {
  PBXProj proj(nullptr, 46);
  proj.rootObjectReference = PBXObjectReference::makePermanent("0A0000000000000000000005", proj.objects());
  EXPECT_EQ(failureOf([&] { PBXProjEncoder().encode(proj); }), "Tessel.PBXObjectError:1:0A0000000000000000000005");
}

// The fixture with a chain of `depth` groups below Sources, each the only child of the one before;
// with `loop` the last one lists the main group, so that the parent links go round.
std::string withGroupChain(int depth, bool loop) {
  std::string chain = "\t\tC0 = {isa = PBXGroup; children = (C1); path = c; sourceTree = \"<group>\"; };\n";
  for (int i = 1; i < depth; ++i) {
    std::string child = i + 1 < depth ? "C" + std::to_string(i + 1) : loop ? "0A0000000000000000000001" : "";
    chain += "\t\tC" + std::to_string(i) + " = {isa = PBXGroup; children = (" + child +
             "); path = c; sourceTree = \"<group>\"; };\n";
  }
  std::string text = replaced(readFile(kFixture), "/* End PBXGroup section */", chain + "/* End PBXGroup section */");
  return replaced(text, "\t\t\tchildren = (\n\t\t\t);\n\t\t\tpath = Sources;",
                  "\t\t\tchildren = (\n\t\t\t\tC0,\n\t\t\t);\n\t\t\tpath = Sources;");
}

// Parent groups compare all the way up, however deep, and groups whose parent links go round
// still compare to an end.
TEST(ProjectFileTest, EqualityEndsOnDeepAndLoopingGroups) {
  constexpr int kDepth = 20000;
  const std::string chain = withGroupChain(kDepth, false);
  const std::string loop = withGroupChain(kDepth, true);
  struct Case {
    const char* name;
    std::string left;
    std::string right;
    bool equal;
  };
  const Case cases[] = {
      {"deep chains", chain, chain, true},
      {"the top of the chain differs", chain, replaced(chain, "path = Sources;", "path = Others;"), false},
      {"loops", loop, loop, true},
      {"a loop and a chain", loop, chain, false},
  };
  const fs::path folder = scratch("deep");
  for (const auto& [name, left, right, equal] : cases) {
    SCOPED_TRACE(name);
    PBXProj a{saved(folder / "a", left)};
    PBXProj b{saved(folder / "b", right)};
    EXPECT_EQ(a == b, equal);
    // The deepest groups on their own: the comparison follows their parents to the top.
    const std::string last = "C" + std::to_string(kDepth - 1);
    EXPECT_EQ(*a.objects()->groups().find(last) == *b.objects()->groups().find(last), equal);
  }
}

TEST(ProjectFileTest, EntryLayout) {
  struct Case {
    PlistValue value;
    bool multiline;
    std::string text;
  };
  const Case cases[] = {
      {PlistValue{{"name", "b"}, {"isa", "PBXGroup"}, {"Zeta", "1"}, {"alpha", "2"}}, true,
       "\t\tK = {\n\t\t\tisa = PBXGroup;\n\t\t\tZeta = 1;\n\t\t\talpha = 2;\n\t\t\tname = b;\n\t\t};\n"},
      {PlistValue{{"isa", "PBXBuildFile"}, {"settings", PlistValue{{"ATTRIBUTES", PlistValue::Array{"Weak"}}}}}, false,
       "\t\tK = {isa = PBXBuildFile; settings = {ATTRIBUTES = (Weak, ); }; };\n"},
      // An "isa" with a comment is an ordinary key.
      {PlistValue{{CommentedString("isa", "c"), "x"}, {"a", "y"}}, true, "\t\tK = {\n\t\t\ta = y;\n\t\t\tisa /* c */ = x;\n\t\t};\n"},
      {PlistValue{{"list", PlistValue::Array{CommentedString("X", "a*/b"), PlistValue{{"k", "v"}}}}}, true,
       "\t\tK = {\n\t\t\tlist = (\n\t\t\t\tX /* a* /b */,\n\t\t\t\t{\n\t\t\t\t\tk = v;\n\t\t\t\t},\n\t\t\t);\n\t\t};\n"},
      {PlistValue(PlistValue::Array{}), true, "\t\tK = (\n\t\t);\n"},
      // A comment is made from texts that are checked where they stand themselves; it only keeps the
      // file readable text.
      {PlistValue{{"f", CommentedString("X", std::string("a\0b*", 4) + "\xFF\xC3\xA9*/")}}, true,
       "\t\tK = {\n\t\t\tf = X /* a\xEF\xBF\xBD" "b*\xEF\xBF\xBD\xC3\xA9* / */;\n\t\t};\n"},
  };
  for (const auto& [value, multiline, text] : cases) {
    SCOPED_TRACE(text);
    std::string out;
    renderEntry(out, "K", value, multiline, 2);
    EXPECT_EQ(out, text);
  }
}

// Adds a file reference named `name` to the Sources group and to the target's sources phase.
std::pair<std::shared_ptr<PBXFileReference>, std::shared_ptr<PBXBuildFile>> addSource(PBXProj& proj, const std::string& name) {
  auto sources = proj.objects()->groups().find("0A0000000000000000000002");
  auto file = PBXObject::create<PBXFileReference>(PBXSourceTree::group(), name);
  proj.add(file);
  sources->childrenReferences.push_back(file->reference());
  file->parent = sources;
  auto phase = proj.objects()->sourcesBuildPhases().find("0A0000000000000000000004");
  return {file, phase->add(file)};
}

// A text set in code that the file could not hold (a zero character, bytes that are no UTF-8) fails
// the save with an error that names the object and the key, and the file is not touched. Comments
// made from such texts never get that far: the text's own entry is refused.
TEST(ProjectFileTest, TextsTheFileCannotHoldAreRefusedBeforeTheFileIsTouched) {
  using Fault = platform::TextFault;
  const std::string zero("a\0b", 3);
  const std::string stray = "caf\xE9";          // Latin-1, not UTF-8
  const std::string cut = "x\xE2\x82";          // a sequence cut short
  const std::string surrogate = "\xED\xA0\x80";  // UTF-16 surrogates have no UTF-8 form
  struct Case {
    const char* what;
    std::function<void(PBXProj&)> edit;
    std::string identifier;
    std::string kind;
    std::string key;
    bool inKey;
    Fault fault;
  };
  auto configuration = [](PBXProj& proj) { return proj.objects()->buildConfigurations().find("0A0000000000000000000008"); };
  const Case cases[] = {
      {"target name", [&](PBXProj& proj) { proj.objects()->nativeTargets().find("0A0000000000000000000003")->name = zero; },
       "0A0000000000000000000003", "PBXNativeTarget", "name", false, Fault::zeroCharacter},
      {"group path", [&](PBXProj& proj) { proj.objects()->groups().find("0A0000000000000000000002")->path = stray; },
       "0A0000000000000000000002", "PBXGroup", "path", false, Fault::invalidUTF8},
      {"setting value",
       [&](PBXProj& proj) { configuration(proj)->buildSettings.emplace_back("OTHER_LDFLAGS", platform::PropertyList(cut)); },
       "0A0000000000000000000008", "XCBuildConfiguration", "OTHER_LDFLAGS", false, Fault::invalidUTF8},
      {"setting key",
       [&](PBXProj& proj) { configuration(proj)->buildSettings.emplace_back(zero, platform::PropertyList("1")); },
       "0A0000000000000000000008", "XCBuildConfiguration", "buildSettings", true, Fault::zeroCharacter},
      {"setting in a list",
       [&](PBXProj& proj) {
         configuration(proj)->buildSettings.emplace_back(
             "FLAGS", platform::PropertyList(platform::PlistArray{platform::PropertyList("-a"), platform::PropertyList(surrogate)}));
       },
       "0A0000000000000000000008", "XCBuildConfiguration", "FLAGS", false, Fault::invalidUTF8},
      {"configuration name", [&](PBXProj& proj) { configuration(proj)->name = "Debug" + zero; },
       "0A0000000000000000000008", "XCBuildConfiguration", "name", false, Fault::zeroCharacter},
      {"known region", [&](PBXProj& proj) { proj.rootProject()->knownRegions.push_back(stray); },
       "0A0000000000000000000005", "PBXProject", "knownRegions", false, Fault::invalidUTF8},
      {"nested attribute",
       [&](PBXProj& proj) {
         proj.rootProject()->attributes.emplace_back(
             "Custom", platform::PropertyList(platform::PlistDictionary{{"Owner", platform::PropertyList(zero)}}));
       },
       "0A0000000000000000000005", "PBXProject", "Owner", false, Fault::zeroCharacter},
      // The file's name is also in the comments of its build file, which comes first in the file.
      {"file name", [&](PBXProj& proj) { addSource(proj, "main" + stray + ".m"); }, "", "PBXFileReference", "name",
       false, Fault::invalidUTF8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = scratch("texts");
    const platform::FilePath path = saved(folder, readFile(kFixture));
    PBXProj proj{path};
    c.edit(proj);
    try {
      proj.write(path, true);
      ADD_FAILURE() << "written";
    } catch (const TesselWritingError& error) {
      EXPECT_EQ(error.kind(), TesselWritingError::Case::invalidText);
      if (!c.identifier.empty()) {
        EXPECT_EQ(error.identifier(), c.identifier);
      }
      EXPECT_EQ(error.objectKind(), c.kind);
      EXPECT_EQ(error.key(), c.key);
      EXPECT_EQ(error.inKey(), c.inKey);
      EXPECT_EQ(error.fault(), c.fault);
      EXPECT_NE(error.description().find(c.kind), std::string::npos) << error.description();
    }
    EXPECT_EQ(readFile(path.string()), readFile(kFixture));
    EXPECT_TRUE(fs::is_empty(folder / "Lanternfish.xcodeproj") ||
                std::distance(fs::directory_iterator(folder / "Lanternfish.xcodeproj"), fs::directory_iterator()) == 1);
  }

  // Texts that hold every other kind of character are written and read back as they were.
  const fs::path folder = scratch("texts");
  const platform::FilePath path = saved(folder, readFile(kFixture));
  PBXProj proj{path};
  const std::string unusual = "tab\tline\ncr\r\x01\x7F \"q\" \\ \xC3\xA9 \xF0\x9F\x90\x9F \xEF\xBF\xBF */";
  proj.objects()->nativeTargets().find("0A0000000000000000000003")->name = unusual;
  configuration(proj)->buildSettings.emplace_back(unusual, platform::PropertyList(unusual));
  proj.write(path, true);
  PBXProj read{path};
  EXPECT_EQ(read.objects()->nativeTargets().find("0A0000000000000000000003")->name, unusual);
  EXPECT_EQ(PBXProjEncoder().encode(read), readFile(path.string()));
}

TEST(ReferenceGeneratorTest, TheWorkedExample) {
  PBXProj proj{platform::FilePath(kFixture.string())};
  auto [file, buildFile] = addSource(proj, "main.m");
  auto [second, secondBuildFile] = addSource(proj, "main.m");
  PBXProjEncoder().encode(proj);
  EXPECT_EQ(file->uuid(), "FC017E37B448A16198C47B71");
  EXPECT_EQ(second->uuid(), "AAC95F6549C644995FCB546A");  // the counter-2 candidate
  EXPECT_EQ(buildFile->uuid(), "4B03BB7EFA26EB7FAC8BCB38");
  EXPECT_FALSE(file->reference()->isTemporary());

  ReferenceGenerator readable(PBXOutputSettings{.projReferenceFormat = PBXReferenceFormat::withPrefixAndSuffix});
  const std::vector<std::string> path = {"Lanternfish", "Sources", "main.m"};
  EXPECT_EQ(readable.candidate("PBXFileReference", path, 1), "FR_9B19F5ADA8C7A9449FA9F8EEAE5C8A40");
  EXPECT_EQ(readable.candidate("PBXFileReference", path, 2), "FR_9B19F5ADA8C7A9449FA9F8EEAE5C8A40_2");
}

TEST(ReferenceGeneratorTest, Acronyms) {
  const std::pair<const char*, const char*> cases[] = {
      {"PBXProject", "P"},          {"XCRemoteSwiftPackageReference", "RSPR"}, {"XCSwiftPackageProductDependency", "SPPD"},
      {"PBXNativeTarget", "NT"},    {"PBXVariantGroup", "VG"},                 {"XCVersionGroup", "VG"},
      {"PBXContainerItemProxy", "CIP"}, {"XCConfigurationList", "CL"},         {"PBXShellScriptBuildPhase", "SSBP"},
  };
  for (const auto& [type, acronym] : cases) EXPECT_EQ(ReferenceGenerator::acronym(type), acronym) << type;
}

TEST(ReferenceGeneratorTest, IdentifiersAlreadyTakenAreSkipped) {
  // The counter-1 identifier of the new file is already used by an object of the file, and the
  // counter-2 one by a reference that names nothing: the new file gets counter 3.
  std::string text = readFile(kFixture);
  text = replaced(text, "0A0000000000000000000002 /* Sources */,\n",
                  "0A0000000000000000000002 /* Sources */,\n\t\t\t\tAAC95F6549C644995FCB546A,\n");
  text = replaced(text, "/* Begin PBXGroup section */\n", "/* Begin PBXFileReference section */\n\t\tFC017E37B448A16198C47B71 = {isa = PBXFileReference; path = a; sourceTree = \"<group>\"; };\n/* End PBXFileReference section */\n\n/* Begin PBXGroup section */\n");
  const fs::path folder = scratch("taken");
  PBXProj proj{saved(folder, text)};
  auto [file, buildFile] = addSource(proj, "main.m");
  PBXProjEncoder().encode(proj);
  ReferenceGenerator generator;
  EXPECT_EQ(file->uuid(), generator.candidate("PBXFileReference", {"Lanternfish", "Sources", "main.m"}, 3));
}

TEST(ReferenceGeneratorTest, EditsWriteAndReadBackEqual) {
  const fs::path folder = scratch("cycle");
  auto path = saved(folder, readFile(kFixture));
  PBXProj proj{path};
  auto group = PBXObject::create<PBXGroup>(PBXSourceTree::group(), "Resources");
  proj.add(group);
  proj.rootGroup()->childrenReferences.push_back(group->reference());
  group->parent = proj.rootGroup();
  auto [file, buildFile] = addSource(proj, "App.swift");
  auto configuration = PBXObject::create<XCBuildConfiguration>("Release");
  configuration->context = "extra";
  proj.add(configuration);
  proj.objects()->configurationLists().find("0A0000000000000000000006")->buildConfigurationReferences.push_back(
      configuration->reference());
  proj.write(path, false);

  ReferenceGenerator generator;
  EXPECT_EQ(group->uuid(), generator.candidate("PBXGroup", {"Lanternfish", "Resources"}, 1));
  EXPECT_EQ(file->uuid(), generator.candidate("PBXFileReference", {"Lanternfish", "Sources", "App.swift"}, 1));
  EXPECT_EQ(buildFile->uuid(),
            generator.candidate("PBXBuildFile", {"Lanternfish", "Lanternfish", "Sources", std::string(file->uuid())}, 1));
  EXPECT_EQ(configuration->uuid(),
            generator.candidate("XCBuildConfiguration", {"Lanternfish", "Lanternfish", "Release", "extra"}, 1));

  // A build file read from a file has no link to its phase, while one added through a phase has
  // one, and equality compares that link; apart from it the two documents are equal.
  PBXProj reread{path};
  EXPECT_FALSE(reread == proj);
  buildFile->buildPhase.reset();
  EXPECT_TRUE(reread == proj);
  const std::string written = readFile(path.string());
  reread.write(path, false);
  EXPECT_EQ(readFile(path.string()), written);
}

}  // namespace
}  // namespace tessel
