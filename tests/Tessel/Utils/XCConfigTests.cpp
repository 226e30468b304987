/*
 * Tests XCConfig, which loads a .xcconfig file into ordered build settings and a list of includes;
 * each include holds its path text and the loaded XCConfig of that file. Loading looks for
 * included files next to the file and then next to an optional project. It throws typed errors for
 * include cycles, for chains deeper than kMaximumDepth and for an unreadable top file, and drops
 * includes it cannot load. flattenedBuildSettings and flattened merge the tree, and write refuses
 * any setting the loader would not read back as set, leaving the target file untouched.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <optional>
#include <string>

#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Errors/XCConfigError.hpp"
#include "Tessel/Utils/XCConfig.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace {

using tessel::XCConfig;
using testing_support::TemporaryFolder;

// Linear search of the ordered pairs for an exact name, returning the first match.
std::optional<std::string> setting(const XCConfig::BuildSettings& settings, const std::string& name) {
  for (const auto& [key, value] : settings) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// XCConfig reads only from a path, so the text goes into a file in a folder that lives only for
// this call; the settings are copied out before it goes.
XCConfig::BuildSettings settingsOf(const std::string& text) {
  TemporaryFolder folder;
  return XCConfig(folder.file("a.xcconfig", text)).buildSettings;
}

TEST(XCConfigTest, ParsesSettingLines) {
  struct Case {
    const char* line;
    const char* name;   // null when the line sets nothing
    const char* value;
  };
  const Case cases[] = {
      {"A = 1", "A", "1"},
      {"A=1", "A", "1"},
      {"A = 1;", "A", "1"},
      {"A = 1 ;  ", "A", "1"},
      {"A = 1 // comment", "A", "1"},
      {"A = 1\r", "A", "1"},
      {"A = \"quoted value\"", "A", "\"quoted value\""},
      {"A = http://example.com", "A", "http:"},
      {"A = $(inherited) -framework \"UIKit\"", "A", "$(inherited) -framework \"UIKit\""},
      {"A =", "A", ""},
      {"OTHER_LDFLAGS[sdk=iphoneos*][arch=arm64] = -lz", "OTHER_LDFLAGS[sdk=iphoneos*][arch=arm64]", "-lz"},
      {"GCC_PREPROCESSOR_DEFINITIONS=DEBUG=1 $(inherited)", "GCC_PREPROCESSOR_DEFINITIONS", "DEBUG=1 $(inherited)"},
      {"  A = 1", nullptr, nullptr},
      {"\tA = 1", nullptr, nullptr},
      {"// A = 1", nullptr, nullptr},
      {"A", nullptr, nullptr},
      {"A-B = 1", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto settings = settingsOf(c.line);
    if (!c.name) {
      EXPECT_TRUE(settings.empty());
      continue;
    }
    // Exactly one pair, so a line never yields extra settings.
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].first, c.name);
    EXPECT_EQ(settings[0].second, c.value);
  }
}

TEST(XCConfigTest, KeepsTheFilesOrderAndTheLaterValueOfANameSetTwice) {
  // B, set twice, keeps its first place in the order but takes its later value 3.
  auto settings = settingsOf("B = 1\nA = 2\n// note\n\nB = 3\nC = 4");
  EXPECT_EQ(settings, (XCConfig::BuildSettings{{"B", "3"}, {"A", "2"}, {"C", "4"}}));
}

TEST(XCConfigTest, FollowsIncludesByTheirLineForm) {
  struct Case {
    const char* line;
    bool followed;
  };
  // An include is followed only in the form #include "path" at the start of a line, with any
  // letter case and a path ending in .xcconfig. Optional includes, bare paths, commented-out
  // directives and missing files add no include.
  const Case cases[] = {
      {"#include \"b.xcconfig\"", true},
      {"#INCLUDE \"b.XCCONFIG\"", true},
      {"#include   \"./b.xcconfig\" // why", true},
      {"#include \"b.xcconfig\" // rather than \"c.xcconfig\"", true},
      {"#include \"b.txt\"", false},
      {"#include? \"b.xcconfig\"", false},
      {"#include b.xcconfig", false},
      {"// #include \"b.xcconfig\"", false},
      {"A = 1 // #include \"b.xcconfig\"", false},
      {"#include \"missing.xcconfig\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TemporaryFolder folder;
    folder.file("b.xcconfig", "B = 2\n");
    folder.file("b.XCCONFIG", "B = 2\n");
    XCConfig config(folder.file("a.xcconfig", std::string(c.line) + "\nA = 1\n"));
    // B reaches the merged settings only through the include, so it is present exactly when the
    // include was followed.
    ASSERT_EQ(config.includes.size(), c.followed ? 1u : 0u);
    EXPECT_EQ(setting(config.flattenedBuildSettings(), "B").has_value(), c.followed);
  }
}

TEST(XCConfigTest, TheFirstLoadableIncludeOfALineIsKept) {
  TemporaryFolder folder;
  folder.file("b.xcconfig", "B = 2\n");
  folder.file("c.xcconfig", "C = 3\n");
  // Several directives on one line: the missing first one is skipped and loading stops at the
  // first that loads, so c is ignored.
  XCConfig config(folder.file("a.xcconfig", "#include \"none.xcconfig\" #include \"b.xcconfig\" #include \"c.xcconfig\""));
  ASSERT_EQ(config.includes.size(), 1u);
  EXPECT_EQ(config.includes[0].include, platform::FilePath("b.xcconfig"));
}

TEST(XCConfigTest, LooksForIncludesNextToTheFileThenNextToTheProject) {
  TemporaryFolder folder;
  folder.file("Configs/Shared/base.xcconfig", "BASE = 1\n");
  folder.file("Project/only-here.xcconfig", "HERE = 1\n");
  folder.file("Project/base.xcconfig", "BASE = project\n");
  // The file's path holds a .. step, so its folder is Configs. Shared/base.xcconfig is found there
  // first, giving BASE 1 rather than project.
  auto file = folder.file("Configs/Shared/../app.xcconfig",
                          "#include \"Shared/base.xcconfig\"\n#include \"only-here.xcconfig\"\n#include \"nowhere.xcconfig\"\n");
  auto project = folder.path() + "Project/App.xcodeproj";

  // With a project path, only-here.xcconfig is found next to the project; nowhere.xcconfig is in
  // neither place and is dropped.
  XCConfig withProject(file, project);
  ASSERT_EQ(withProject.includes.size(), 2u);
  EXPECT_EQ(withProject.includes[0].include, platform::FilePath("Shared/base.xcconfig"));
  EXPECT_EQ(setting(withProject.includes[0].config.buildSettings, "BASE"), "1");
  EXPECT_EQ(withProject.includes[1].include, platform::FilePath("only-here.xcconfig"));

  // Without a project path only the first include loads, so the two configs compare unequal.
  XCConfig withoutProject(file);
  EXPECT_EQ(withoutProject.includes.size(), 1u);
  EXPECT_NE(withProject, withoutProject);
}

TEST(XCConfigTest, MergesTheIncludeTreeWithTheFirstWriterWinning) {
  TemporaryFolder folder;
  folder.file("d.xcconfig", "X = d\nDEEP = d\n");
  folder.file("b.xcconfig", "#include \"d.xcconfig\"\nX = b\nB = b\n");
  folder.file("c.xcconfig", "X = c\nC = c\n");
  folder.file("a.xcconfig", "#include \"b.xcconfig\"\n#include \"c.xcconfig\"\nX = a\n");
  folder.file("e.xcconfig", "#include \"b.xcconfig\"\n#include \"c.xcconfig\"\n");

  XCConfig a(folder.path() + "a.xcconfig");
  auto merged = a.flattenedBuildSettings();
  // The file's own settings win, then later includes over earlier ones, and each include's own
  // settings over those of its subtree. For a, X is a; e sets no X, so c beats b and d.
  EXPECT_EQ(setting(merged, "X"), "a");
  EXPECT_EQ(setting(merged, "DEEP"), "d");
  EXPECT_EQ(merged, (XCConfig::BuildSettings{{"X", "a"}, {"C", "c"}, {"B", "b"}, {"DEEP", "d"}}));
  EXPECT_EQ(setting(XCConfig(folder.path() + "e.xcconfig").flattenedBuildSettings(), "X"), "c");

  // Later includes first, each followed by its own tree; no entry keeps includes.
  auto flat = XCConfig::flattened({a});
  // Four entries in the order a, c, b, d, the same order in which the merged settings above list
  // their names.
  ASSERT_EQ(flat.size(), 4u);
  EXPECT_EQ(setting(flat[0].buildSettings, "X"), "a");
  EXPECT_EQ(setting(flat[1].buildSettings, "X"), "c");
  EXPECT_EQ(setting(flat[2].buildSettings, "X"), "b");
  EXPECT_EQ(setting(flat[3].buildSettings, "X"), "d");
  for (const auto& entry : flat) EXPECT_TRUE(entry.includes.empty());
}

TEST(XCConfigTest, AnIncludeCycleEndsWithAnErrorButADiamondLoads) {
  TemporaryFolder folder;
  // self includes itself directly. x and y include each other, with y naming x through sub/.., so
  // the cycle is found even though the path text differs.
  folder.file("self.xcconfig", "#include \"self.xcconfig\"\n");
  folder.file("x.xcconfig", "#include \"y.xcconfig\"\n");
  folder.file("y.xcconfig", "#include \"sub/../x.xcconfig\"\n");
  // The sub folder is created so that sub/../x.xcconfig names a real location.
  folder.folder("sub");
  for (const char* name : {"self.xcconfig", "x.xcconfig"}) {
    SCOPED_TRACE(name);
    try {
      XCConfig config(folder.path() + name);
      ADD_FAILURE() << "loaded";
    } catch (const tessel::XCConfigIncludeCycleError& error) {
      // The chain holds at least the including file and the file it includes again.
      EXPECT_GE(error.chain().size(), 2u);
      EXPECT_NE(error.description().find("includes itself"), std::string::npos);
    }
  }

  // left and right both include base. A file reached along two branches is not a cycle, and each
  // branch holds its own loaded copy.
  folder.file("base.xcconfig", "BASE = 1\n");
  folder.file("left.xcconfig", "#include \"base.xcconfig\"\n");
  folder.file("right.xcconfig", "#include \"base.xcconfig\"\n");
  XCConfig diamond(folder.file("top.xcconfig", "#include \"left.xcconfig\"\n#include \"right.xcconfig\"\n"));
  ASSERT_EQ(diamond.includes.size(), 2u);
  EXPECT_EQ(diamond.includes[0].config.includes.size(), 1u);
  EXPECT_EQ(diamond.includes[1].config.includes.size(), 1u);
}

TEST(XCConfigTest, AnIncludeChainDeeperThanTheLimitFailsNamingItsStart) {
  constexpr std::size_t kLimit = tessel::XCConfigIncludeDepthError::kMaximumDepth;
  constexpr std::size_t kFiles = 12'000;
  TemporaryFolder folder;
  // c0 includes c1, which includes c2, and so on; the last file sets LAST. A chain starting at
  // c<i> is kFiles - i files long.
  for (std::size_t i = 0; i + 1 < kFiles; ++i) {
    folder.file("c" + std::to_string(i) + ".xcconfig", "#include \"c" + std::to_string(i + 1) + ".xcconfig\"\n");
  }
  folder.file("c" + std::to_string(kFiles - 1) + ".xcconfig", "LAST = 1\n");
  // chainOf(length) gives the file whose chain is length files long; for example, length 1 is the
  // last file, which includes nothing.
  auto chainOf = [&](std::size_t length) { return folder.path() + ("c" + std::to_string(kFiles - length) + ".xcconfig"); };

  XCConfig deepest(chainOf(kLimit + 1));  // the start and the limit's number of levels below it
  EXPECT_EQ(setting(deepest.flattenedBuildSettings(), "LAST"), "1");

  // One file beyond the allowed length fails, and so does the full 12,000-file chain. The error
  // names the starting file, and passing a project path does not change that.
  for (std::size_t length : {kLimit + 2, kFiles}) {
    SCOPED_TRACE(length);
    auto start = chainOf(length);
    try {
      XCConfig config(start, folder.path() + "App.xcodeproj");
      ADD_FAILURE() << "loaded";
    } catch (const tessel::XCConfigIncludeDepthError& error) {
      EXPECT_EQ(error.path(), start);
      EXPECT_EQ(error.localizedDescription(),
                "The .xcconfig file " + start.string() + " includes files nested more than 512 levels deep");
    }
  }
}

// Runs the work on a thread with a small stack, so that work that recurses once per level of a
// tree runs out of it at a modest depth.
void runOnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // At 512 KiB, a tree 50,000 levels deep exceeds the stack if work spends more than about 10
  // bytes per level recursing.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
  pthread_t thread;
  // A capture-less lambda converts to the plain function pointer pthread_create needs; the work
  // arrives through the void* argument.
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  // const_cast only fits the void* parameter; run casts back to const before calling.
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  // Joined before returning, so work and everything it captures by reference stay alive while the
  // thread runs.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST(XCConfigTest, ADeepTreeBuiltInMemoryIsCopiedComparedFlattenedAndDestroyed) {
  constexpr int kDepth = 50'000;
  bool copiesEqual = false, changedCopyDiffers = false;
  std::optional<std::string> level;
  std::size_t flatSize = 0, flattenedCount = 0;
  runOnSmallStack([&] {
    // Builds the tree from the bottom: the innermost config sets LEVEL to kDepth, and each step
    // wraps the previous one as the only include of a new config setting LEVEL to i and L<i>.
    XCConfig deep({}, {{"LEVEL", std::to_string(kDepth)}});
    for (int i = kDepth - 1; i >= 0; --i) {
      std::vector<XCConfig::Include> includes;
      includes.push_back({platform::FilePath("next.xcconfig"), std::move(deep)});
      deep = XCConfig(std::move(includes), {{"LEVEL", std::to_string(i)}, {"L" + std::to_string(i), "1"}});
    }
    // Copying, comparing, flattening and destroying all run on the small stack, so any of them
    // that recursed once per level would crash the test.
    XCConfig copy = deep;
    copiesEqual = copy == deep;
    // Changes only the copy's second-level LEVEL; the original must keep its value, so the copy
    // shares no settings with it.
    copy.includes[0].config.includes[0].config.buildSettings[0].second = "changed";
    changedCopyDiffers = copy != deep;
    auto flat = deep.flattenedBuildSettings();
    flatSize = flat.size();
    level = setting(flat, "LEVEL");
    flattenedCount = XCConfig::flattened({deep}).size();
  });
  EXPECT_TRUE(copiesEqual);
  EXPECT_TRUE(changedCopyDiffers);
  // Each of the kDepth wrapping levels adds a distinct L<i>, and all levels share LEVEL: 50,001
  // names, with LEVEL taken from the top, 0.
  EXPECT_EQ(flatSize, std::size_t{kDepth} + 1);
  EXPECT_EQ(level, "0");
  EXPECT_EQ(flattenedCount, std::size_t{kDepth} + 1);
}

TEST(XCConfigTest, FailsForAMissingFileAndForTextThatIsNotUtf8) {
  TemporaryFolder folder;
  auto missing = folder.path() + "none.xcconfig";
  try {
    XCConfig config(missing);
    ADD_FAILURE() << "loaded";
  } catch (const tessel::XCConfigError& error) {
    // A missing top file throws XCConfigError naming the path, while bad UTF-8 in a top file
    // throws FileError.
    EXPECT_EQ(error.description(), ".xcconfig file not found at " + missing.string());
  }
  EXPECT_THROW(XCConfig(folder.file("bad.xcconfig", "A = \xff\xfe\n")), platform::FileError);
  // An included file that cannot be read is dropped like a missing one.
  XCConfig config(folder.file("ok.xcconfig", "#include \"bad.xcconfig\"\nA = 1\n"));
  EXPECT_TRUE(config.includes.empty());
}

TEST(XCConfigTest, WritesIncludeLinesThenSettings) {
  TemporaryFolder folder;
  folder.file("b.xcconfig", "B = 2\n");
  XCConfig config(folder.file("a.xcconfig", "#include \"b.xcconfig\"\nZ = 1\nA = \"two words\";\n"));
  auto out = folder.path() + "out.xcconfig";
  config.write(out, true);
  // Include lines come first, then two blank lines, then one setting per line and a final blank
  // line. The semicolon read from the file is not written back, but the quotes are. Loading the
  // written file gives an equal config.
  EXPECT_EQ(out.read(), "#include \"b.xcconfig\"\n\n\nZ = 1\nA = \"two words\"\n\n");
  EXPECT_EQ(XCConfig(out), config);

  XCConfig(std::vector<XCConfig::Include>{}, XCConfig::BuildSettings{}).write(out, false);
  // An empty config still writes its blank lines.
  EXPECT_EQ(out.read(), "\n\n\n");
}

TEST(XCConfigTest, ATextTheReaderWouldRefuseOrReadOtherwiseFailsTheWriteAndLeavesTheFile) {
  struct Case {
    const char* label;
    XCConfig::BuildSettings settings;
    const char* description;
    const char* include = nullptr;  // an include path written before the settings
  };
  const std::string key = "Cannot write a key of XCConfig: the key ";
  const std::string textOfA = "Cannot write the text of \"A\" of XCConfig: the text ";
  const std::string include = "Cannot write the text of \"#include\" of XCConfig: the text ";
  const Case cases[] = {
      {"zero in a value", {{"A", std::string("x\0y", 3)}}, "holds a zero character"},
      {"bad UTF-8 in a value", {{"A", "caf\xe9"}}, "is not valid UTF-8"},
      {"bad UTF-8 in a name", {{"OK", "1"}, {"B\xff", "1"}}, "is not valid UTF-8"},
      // A line feed would set a second name; a carriage return ends the line for Xcode.
      {"line feed in a value", {{"A", "1\nB = 2"}}, "holds a line break"},
      {"carriage return in a value", {{"A", "1\r"}}, "holds a line break"},
      // The reader ends a value at a comment, as Xcode does.
      {"comment start in a value", {{"A", "https://example.com/api"}}, "holds \"//\", which would start a comment"},
      {"final semicolon", {{"A", "1;"}}, "ends with \";\""},
      {"leading space", {{"A", " 1"}}, "begins or ends with white space"},
      {"trailing tab", {{"A", "1\t"}}, "begins or ends with white space"},
      {"include directive in a value", {{"A", "#include \"b.xcconfig\""}}, "holds an include directive"},
      {"space in a name", {{"MY SETTING", "1"}}, "is not a setting name"},
      {"empty name", {{"", "1"}}, "is not a setting name"},
      {"equals sign outside a condition in a name", {{"A=B", "1"}}, "is not a setting name"},
      {"unclosed condition in a name", {{"A[sdk=x*", "1"}}, "is not a setting name"},
      {"line feed in an include", {{"A", "1"}}, "holds a line break", "b.xcconfig\nB = 2"},
      {"quote in an include", {{"A", "1"}}, "is not a path an include line can hold", "a\".xcconfig"},
      {"include not of a settings file", {{"A", "1"}}, "is not a path an include line can hold", "base.txt"},
  };
  TemporaryFolder folder;
  auto out = folder.file("out.xcconfig", "A = 1\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<XCConfig::Include> includes;
    if (c.include) {
      // An include needs a loaded config; an empty one is enough, since the case is about the path
      // text.
      includes.push_back({platform::FilePath(c.include), XCConfig(std::vector<XCConfig::Include>{}, XCConfig::BuildSettings{})});
    }
    const bool inName = std::string(c.label).find("name") != std::string::npos;
    // The error prefix is picked from the case itself: the include prefix when an include is set,
    // otherwise the key prefix when the label mentions a name, otherwise the prefix for the value
    // of A.
    const std::string expected = (c.include ? include : inName ? key : textOfA) + c.description;
    try {
      XCConfig(std::move(includes), c.settings).write(out, true);
      ADD_FAILURE() << "written";
    } catch (const tessel::TesselWritingError& error) {
      EXPECT_EQ(error.description(), expected);
    }
    // Every refused write leaves the file's earlier content in place.
    EXPECT_EQ(out.read(), "A = 1\n");
  }
}

TEST(XCConfigTest, ANameSetTwiceFailsTheWriteAndLeavesTheFile) {
  // The reader keeps one value a name: written twice, the setting would come back once.
  TemporaryFolder folder;
  auto out = folder.file("out.xcconfig", "A = 1\n");
  try {
    XCConfig({}, {{"A", "1"}, {"B", "2"}, {"A", "3"}}).write(out, true);
    ADD_FAILURE() << "written";
  } catch (const tessel::TesselWritingError& error) {
    EXPECT_EQ(error.description(), "Cannot write the key \"A\" twice in one dictionary of XCConfig");
  }
  EXPECT_EQ(out.read(), "A = 1\n");
  // Names that differ only in a condition or in case are different settings.
  XCConfig({}, {{"A", "1"}, {"A[sdk=iphoneos*]", "2"}, {"a", "3"}}).write(out, true);
  EXPECT_EQ(XCConfig(out).buildSettings.size(), 3u);
}

// Every name and value made of a few characters the reader treats specially: the write refuses
// exactly those that the reader would not give back as they were set.
TEST(XCConfigTest, AWrittenTextIsRefusedExactlyWhenTheReaderWouldGiveItBackOtherwise) {
  TemporaryFolder folder;
  const auto out = folder.path() + "out.xcconfig";
  // All strings of length 0 to 3 over the alphabet, built level by level. from and to bound the
  // strings of the previous length, and each is extended by every character. Six characters give 1
  // + 6 + 36 + 216 = 259 texts; seven give 400.
  const auto texts = [](std::string_view alphabet) {
    std::vector<std::string> all{""};
    for (std::size_t from = 0, length = 1; length <= 3; ++length) {
      const std::size_t to = all.size();
      for (std::size_t i = from; i < to; ++i) {
        for (char c : alphabet) all.push_back(all[i] + c);
      }
      from = to;
    }
    return all;
  };
  const auto check = [&](const std::string& name, const std::string& value) {
    SCOPED_TRACE("name \"" + name + "\", value \"" + value + "\"");
    const XCConfig::BuildSettings set{{name, value}};
    // The reference answer comes from actually loading name = value. The write must succeed
    // exactly when that load gives back the single pair as set, and a successful write must read
    // back equal.
    const bool readBackAsSet = settingsOf(name + " = " + value + "\n") == set;
    try {
      XCConfig(std::vector<XCConfig::Include>{}, set).write(out, true);
      EXPECT_TRUE(readBackAsSet) << "written, though a load gives it back otherwise";
      EXPECT_EQ(XCConfig(out).buildSettings, set);
    } catch (const tessel::TesselWritingError& error) {
      EXPECT_FALSE(readBackAsSet) << error.description();
    }
  };
  for (const auto& value : texts("a ;/\"\t")) check("A", value);
  for (const auto& value : {"a\vb", "a\fb", "a=b", "x;y", "\"a b\"", "#include b.xcconfig", "$(inherited) -ObjC"}) {
    check("A", value);
  }
  for (const auto& name : texts("A[]=*/ ")) check(name, "1");
  for (const auto& name : {"OTHER_LDFLAGS[sdk=iphoneos*][arch=arm64]", "A~", "_x9", "A[]"}) check(name, "1");
}

TEST(XCConfigTest, EqualityComparesIncludePathTextsAndSettingsAsTables) {
  TemporaryFolder folder;
  folder.file("b.xcconfig", "B = 2\n");
  XCConfig plain(folder.file("a.xcconfig", "#include \"b.xcconfig\"\n"));
  XCConfig dotted(folder.file("c.xcconfig", "#include \"./b.xcconfig\"\n"));
  // Include paths compare as written, so ./b.xcconfig differs from b.xcconfig even though both
  // load the same file.
  EXPECT_NE(plain, dotted);
  // Settings compare as tables, ignoring their order.
  EXPECT_EQ(XCConfig({}, {{"A", "1"}, {"B", "2"}}), XCConfig({}, {{"B", "2"}, {"A", "1"}}));
  EXPECT_NE(XCConfig({}, {{"A", "1"}}), XCConfig({}, {{"A", "2"}}));
}

TEST(XCConfigTest, ALongLineIsReadWithoutExhaustingTheStack) {
  std::string value(2'000'000, 'x');
  std::string spaced;
  for (int i = 0; i < 20'000; ++i) spaced += "a ";
  // A 2,000,000-character value, 20,000 space-separated words and an unclosed include quote around
  // a very long path must all be read without running out of stack. The unclosed include adds no
  // setting.
  auto settings = settingsOf("LONG = " + value + "\nSPACED = " + spaced + "\n#include \"" + value + "\n");
  EXPECT_EQ(setting(settings, "LONG"), value);
  // The trailing space of SPACED is removed like other surrounding white space.
  EXPECT_EQ(setting(settings, "SPACED"), spaced.substr(0, spaced.size() - 1));
}

}  // namespace
