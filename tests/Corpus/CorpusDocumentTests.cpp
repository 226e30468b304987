/*
 * Checks a corpus of real Xcode documents, found under the folder named by TESSEL_CORPUS, against
 * the library's readers and writers. Workspace data and workspace folders must come back byte for
 * byte, and configuration files must keep their present includes and their settings. Breakpoint
 * lists and workspace settings must come back exactly as a chain of named rules predicts: each
 * rule edits the parsed element tree or property-list dictionary, the text is printed after each
 * edit, and a corpus::Tally credits each rule that changed the text. The same check functions also
 * run on small hand-made files, one per rule, to show that each rule fires where its edge is
 * taken.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/PropertyListReader.hpp"
#include "Platform/PropertyListWriter.hpp"
#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Errors/XCBreakpointListError.hpp"
#include "Tessel/Project/WorkspaceSettings.hpp"
#include "Tessel/Project/XCBreakpointList.hpp"
#include "Tessel/Utils/XCConfig.hpp"
#include "Tessel/Workspace/XCWorkspace.hpp"
#include "tests/Corpus/CorpusSupport.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryFolder;

using tessel::XMLElement;

// ---- Breakpoint lists: each rule an edit of the file's element tree ----

// Attributes each element of a breakpoint list is read with; everything else is not written back.
const std::map<std::string, std::set<std::string>, std::less<>> kBreakpointAttributes = {
    {"Bucket", {"type", "version"}},
    {"Breakpoints", {}},
    {"BreakpointProxy", {"BreakpointExtensionID"}},
    {"BreakpointContent",
     {"shouldBeEnabled", "ignoreCount", "continueAfterRunningActions", "filePath", "timestampString",
      "startingColumnNumber", "endingColumnNumber", "startingLineNumber", "endingLineNumber",
      "breakpointStackSelectionBehavior", "symbolName", "moduleName", "scope", "stopOnStyle", "condition"}},
    {"Actions", {}},
    {"BreakpointActionProxy", {"ActionExtensionID"}},
    {"ActionContent",
     {"consoleCommand", "message", "conveyanceType", "command", "arguments", "waitUntilDone", "script", "soundName"}},
    {"Locations", {}},
    {"BreakpointLocationProxy", {}},
};
// The children each element is read with: every child of a listed kind, or only the first.
struct ChildKind {
  // Compared with a child element's name.
  std::string name;
  // True keeps every child of that name in document order; false keeps only the first, because
  // keepModelled breaks after one.
  bool many;
};
// An element with no entry here keeps no children in keepModelled, except Locations, which is
// rebuilt apart. The vector's order is the order in which the kept children are written, so a
// BreakpointContent whose Locations comes before its Actions gets them swapped.
const std::map<std::string, std::vector<ChildKind>, std::less<>> kBreakpointChildren = {
    {"Bucket", {{"Breakpoints", false}}},
    {"Breakpoints", {{"BreakpointProxy", true}}},
    {"BreakpointProxy", {{"BreakpointContent", false}}},
    {"BreakpointContent", {{"Actions", false}, {"Locations", false}}},
    {"Actions", {{"BreakpointActionProxy", true}}},
    {"BreakpointActionProxy", {{"ActionContent", false}}},
};
// Any BreakpointExtensionID outside this set, or none at all, makes breakpointRefusalPredicted
// expect the whole list to be refused.
const std::set<std::string> kBreakpointKinds = {
    "Xcode.Breakpoint.FileBreakpoint",         "Xcode.Breakpoint.ExceptionBreakpoint",
    "Xcode.Breakpoint.SwiftErrorBreakpoint",   "Xcode.Breakpoint.OpenGLErrorBreakpoint",
    "Xcode.Breakpoint.SymbolicBreakpoint",     "Xcode.Breakpoint.IDEConstraintErrorBreakpoint",
    "Xcode.Breakpoint.IDETestFailureBreakpoint"};
// Same for ActionExtensionID on each action of each breakpoint.
const std::set<std::string> kActionKinds = {
    "Xcode.BreakpointAction.DebuggerCommand", "Xcode.BreakpointAction.Log",   "Xcode.BreakpointAction.ShellCommand",
    "Xcode.BreakpointAction.GraphicsTrace",   "Xcode.BreakpointAction.AppleScript", "Xcode.BreakpointAction.Sound",
    "Xcode.BreakpointAction.OpenGLError"};

// Preorder, parent first: f may add children to an element before the loop reaches them, so added
// children are visited too.
void visit(XMLElement& element, const std::function<void(XMLElement&)>& f) {
  f(element);
  for (auto& child : element.children()) visit(child, f);
}

// Keeps of an element only what the model reads, in the order it writes the children.
void keepModelled(XMLElement& element) {
  // A name with no entry loses all its attributes, and so do names with an empty set, such as
  // Breakpoints or Locations.
  auto attributes = kBreakpointAttributes.find(element.name());
  std::erase_if(element.attributes(), [&](const auto& attribute) {
    return attributes == kBreakpointAttributes.end() || !attributes->second.contains(attribute.first);
  });
  // Text content is dropped from every element, whatever its name.
  element.setValue(std::nullopt);
  std::vector<XMLElement> kept;
  // Gathered by kind and not by document position, so children of other names are dropped and the
  // listed kinds come out in the map's order.
  if (auto kinds = kBreakpointChildren.find(element.name()); kinds != kBreakpointChildren.end()) {
    for (const auto& kind : kinds->second) {
      for (const auto* child : element.children(kind.name)) {
        kept.push_back(*child);
        if (!kind.many) break;
      }
    }
  }
  // Locations has no entry in kBreakpointChildren, so kept is still empty here; one bare
  // BreakpointLocationProxy is appended per original one, so three located proxies with contents
  // become three empty elements.
  if (element.name() == "Locations") {
    // Of a location only its number survives.
    for (std::size_t i = 0; i < element.children("BreakpointLocationProxy").size(); ++i) {
      kept.emplace_back("BreakpointLocationProxy");
    }
  }
  // Replaced before recursing, so the recursion trims only what was kept.
  element.children() = std::move(kept);
  for (auto& child : element.children()) keepModelled(child);
}

// The name is the label the tally records when this rule's edit changes the printed text.
struct TreeRule {
  const char* name;
  std::function<void(XMLElement&)> apply;
};

// Applied in this order, each to the tree the previous rules left. The Bucket rule runs first so
// that later rules see a Bucket, and trimming runs before defaults are added so that the defaults
// survive. The rule test refers to these rules by index, so reordering them changes what its cases
// expect.
const std::vector<TreeRule>& breakpointRules() {
  static const std::vector<TreeRule> rules = {
      {"a root other than Bucket reads as an empty list",
       [](XMLElement& root) {
         // The whole root is replaced, so its attributes and children are all lost, leaving an
         // empty Bucket.
         if (root.name() != "Bucket") root = XMLElement("Bucket");
       }},
      {"attributes, elements and locations' contents the model does not hold are left out", keepModelled},
      {"a Bucket always holds a Breakpoints element",
       [](XMLElement& root) {
         // addChild appends, after whatever the trimmed Bucket still holds.
         if (root.child("Breakpoints").isNotFound()) root.addChild(XMLElement("Breakpoints"));
       }},
      {"a breakpoint always holds its content, with Actions and Locations",
       [](XMLElement& root) {
         // Because visit is preorder, a BreakpointContent just added to a proxy is visited next
         // and receives Actions and Locations as well.
         visit(root, [](XMLElement& element) {
           if (element.name() == "BreakpointProxy" && element.child("BreakpointContent").isNotFound()) {
             element.addChild(XMLElement("BreakpointContent"));
           }
           if (element.name() != "BreakpointContent") return;
           if (element.child("Actions").isNotFound()) {
             // Inserted at the front so that Actions precedes Locations, matching the order in
             // kBreakpointChildren.
             element.children().insert(element.children().begin(), XMLElement("Actions"));
           }
           if (element.child("Locations").isNotFound()) element.addChild(XMLElement("Locations"));
         });
       }},
      {"enabled, ignore count and continue flags are always written, as Yes/No and 0 by default",
       [](XMLElement& root) {
         visit(root, [](XMLElement& element) {
           if (element.name() == "BreakpointContent") {
             for (const char* flag : {"shouldBeEnabled", "continueAfterRunningActions"}) {
               auto value = element.attribute(flag);
               // Anything other than exactly "Yes", including an absent attribute or "YES",
               // becomes "No".
               element.setAttribute(flag, value == "Yes" ? "Yes" : "No");
             }
             // Added only when absent; an existing count is kept as it stands.
             if (!element.attribute("ignoreCount")) element.setAttribute("ignoreCount", "0");
           }
           if (element.name() == "ActionContent") {
             // Normalized only when present, and to upper-case YES/NO, unlike the breakpoint flags
             // above.
             if (auto wait = element.attribute("waitUntilDone")) element.setAttribute("waitUntilDone", wait == "YES" ? "YES" : "NO");
           }
         });
       }},
  };
  return rules;
}

// A breakpoint or action of a kind outside the model makes the whole list unreadable.
bool breakpointRefusalPredicted(const XMLElement& root) {
  // A root other than Bucket is not a refusal: the first rule reads it as an empty list.
  if (root.name() != "Bucket") return false;
  for (const auto* proxy : root.child("Breakpoints").children("BreakpointProxy")) {
    // A missing attribute becomes the empty string, which is in no kind set, so it predicts a
    // refusal.
    if (!kBreakpointKinds.contains(proxy->attribute("BreakpointExtensionID").value_or(""))) return true;
    for (const auto* action : proxy->child("BreakpointContent").child("Actions").children("BreakpointActionProxy")) {
      if (!kActionKinds.contains(action->attribute("ActionExtensionID").value_or(""))) return true;
    }
  }
  return false;
}

// ---- Workspace settings: each rule an edit of the file's dictionary ----

using platform::PlistDictionary;
using platform::PropertyList;

struct SettingsRule {
  const char* name;
  std::function<void(PlistDictionary&)> apply;
};

// Linear search that returns the first entry with the key. The pointer points into the dictionary
// and must not be used after the dictionary is erased from.
const PropertyList* valueOf(const PlistDictionary& dictionary, std::string_view key) {
  for (const auto& [k, v] : dictionary) {
    if (k == key) return &v;
  }
  return nullptr;
}

// Keys outside the four the model reads are kept as they are.
const std::vector<SettingsRule>& settingsRules() {
  // Applied in this order to the top-level dictionary; keys other than these two are never
  // touched.
  static const std::vector<SettingsRule> rules = {
      {"a build system other than Original is written by leaving the key out",
       [](PlistDictionary& settings) {
         std::erase_if(settings, [](const auto& entry) {
           // Removed unless the value is a string exactly equal to "Original"; a non-string value
           // is removed too.
           return entry.first == "BuildSystemType" && !(entry.second.string() && *entry.second.string() == "Original");
         });
       }},
      {"DerivedDataLocationStyle is always written, Default when absent or unknown",
       [](PlistDictionary& settings) {
         static const std::set<std::string> styles = {"Default", "AbsolutePath", "WorkspaceRelativePath"};
         const PropertyList* style = valueOf(settings, "DerivedDataLocationStyle");
         // A known style stays where it is in the dictionary.
         if (style && style->string() && styles.contains(*style->string())) return;
         // Otherwise every entry with the key is removed and a Default entry is appended, so the
         // key moves to the end: "Elsewhere" in the first place becomes "Default" in the last.
         std::erase_if(settings, [](const auto& entry) { return entry.first == "DerivedDataLocationStyle"; });
         settings.emplace_back("DerivedDataLocationStyle", PropertyList("Default"));
       }},
  };
  return rules;
}

// Each test skips when TESSEL_CORPUS is unset or empty, and fails when it names no folder.
class CorpusDocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* corpus = std::getenv("TESSEL_CORPUS");
    if (!corpus || !*corpus) GTEST_SKIP() << "TESSEL_CORPUS is not set";
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    root_ = fs::path(corpus);
  }

  // A path is wanted when its file name is in names or its extension matches. Directories are
  // accepted only when the extension searched is ".xcworkspace", so workspace folders can be
  // found. Results are sorted so that the order of runs and traces is stable.
  std::vector<fs::path> files(const std::set<std::string>& names, const std::string& extension = "") const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      const auto& path = entry.path();
      bool wanted = names.contains(path.filename().string()) ||
                    (!extension.empty() && path.extension() == extension);
      if (wanted && (entry.is_regular_file() || (extension == ".xcworkspace" && entry.is_directory()))) {
        found.push_back(path);
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Used as the file's name in traces and tallies.
  std::string relative(const fs::path& path) const { return fs::relative(path, root_).string(); }

  fs::path root_;
};

// Every output goes to the same scratch path and is overwritten by the next file.
TEST_F(CorpusDocumentTest, WorkspaceDataReadsAndWritesBack) {
  TemporaryFolder scratch;
  corpus::Tally tally("workspace data", {});
  const auto found = files({"contents.xcworkspacedata"});
  if (found.empty()) GTEST_SKIP() << "no workspace data in the corpus";
  for (const auto& path : found) {
    SCOPED_TRACE(path.string());
    try {
      tessel::XCWorkspaceData data{platform::FilePath(path.string())};
      auto out = scratch.path() + "contents.xcworkspacedata";
      data.write(out, true);
      // Workspace data has no rule that changes it: every file comes back as it was.
      EXPECT_EQ(out.read(), platform::FilePath(path.string()).read());
      tally.identical(relative(path));
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  tally.print();
}

TEST_F(CorpusDocumentTest, WorkspaceFoldersReadAndWriteBack) {
  TemporaryFolder scratch;
  std::size_t count = 0;
  const auto found = files({}, ".xcworkspace");
  if (found.empty()) GTEST_SKIP() << "no workspaces in the corpus";
  for (const auto& path : found) {
    SCOPED_TRACE(path.string());
    auto data = path / "contents.xcworkspacedata";
    // Folders without workspace data are skipped and not counted.
    if (!fs::exists(data)) continue;
    try {
      tessel::XCWorkspace workspace{platform::FilePath(path.string())};
      // Each written folder gets a name from the running count; count rises only after a
      // successful write.
      auto out = scratch.path() + std::to_string(count) + "w.xcworkspace";
      workspace.write(out, true);
      EXPECT_EQ((out + "contents.xcworkspacedata").read(), platform::FilePath(data.string()).read());
      ++count;
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  std::cout << "workspace folders: " << count << "\n";
}

// Credited when reprinting the unedited tree alone changes the text.
const std::string kBreakpointLayout = "attributes in the printer's order";
// Reason under which a predicted refusal is tallied.
const std::string kBreakpointRefusal = "a breakpoint or action kind the library does not model";

// Layout first, then the rule names in rule order, which is also the order in which changedBy
// collects them.
std::vector<std::string> breakpointRuleNames() {
  std::vector<std::string> names = {kBreakpointLayout};
  for (const auto& rule : breakpointRules()) names.push_back(rule.name);
  return names;
}

// Each list written back is the file's element tree with the breakpoint rules applied, in Xcode's
// layout. A list with a breakpoint or action kind outside the model is refused.
void checkBreakpointList(const fs::path& path, const std::string& name, corpus::Tally& tally,
                         const TemporaryFolder& scratch) {
  const std::string original = platform::FilePath(path.string()).read();
  try {
    // The file is parsed here apart from the library's own read, to predict a refusal and to build
    // the expected text.
    auto document = tessel::XMLDocument::parse(original);
    const bool refusal = breakpointRefusalPredicted(document.root());
    std::optional<tessel::XCBreakpointList> list;
    try {
      list.emplace(platform::FilePath(path.string()));
    } catch (const tessel::XCBreakpointListError& error) {
      // The prediction and the library must agree both ways: a refusal that was not predicted
      // fails here, and a read that was predicted to fail fails below.
      EXPECT_TRUE(refusal) << "refused although every kind is modelled: " << error.what();
      EXPECT_EQ(error.kind(), tessel::XCBreakpointListError::Case::missing);
      // Tallied only when predicted, so an unexpected refusal counts only as a failure.
      if (refusal) tally.refused(name, kBreakpointRefusal, error.what());
      return;
    }
    EXPECT_FALSE(refusal) << "read although it holds a kind the library does not model";
    auto out = tessel::XCBreakpointList::path(scratch.path());
    list->write(out, true);
    const std::string written = out.read();

    std::vector<std::string> changedBy;
    // The expected text starts as the unedited tree in the printer's layout.
    std::string expected = document.xmlXcodeFormat();
    if (expected != original) changedBy.push_back(kBreakpointLayout);
    // A rule is credited only when its edit changes the printed text; a rule that edits nothing
    // visible is not named.
    for (const auto& rule : breakpointRules()) {
      rule.apply(document.root());
      std::string after = document.xmlXcodeFormat();
      if (after != expected) changedBy.push_back(rule.name);
      expected = std::move(after);
    }
    EXPECT_EQ(written, expected);
    // Reading the written file back must give a list equal to the one that was read.
    EXPECT_EQ(tessel::XCBreakpointList(out), *list);
    // A mismatch with the expected text is already reported above and is not tallied at all.
    if (written == original) {
      tally.identical(name);
    } else if (written == expected) {
      tally.changed(name, changedBy);
    }
  } catch (const std::exception& error) {
    // A parse failure or any other exception fails the file and is not tallied.
    ADD_FAILURE() << error.what();
  }
}

TEST_F(CorpusDocumentTest, BreakpointListsReadAndWriteBack) {
  TemporaryFolder scratch;
  corpus::Tally tally("breakpoint lists", breakpointRuleNames());
  const auto found = files({"Breakpoints_v2.xcbkptlist"});
  if (found.empty()) GTEST_SKIP() << "no breakpoint lists in the corpus";
  for (const auto& path : found) {
    const std::string name = relative(path);
    SCOPED_TRACE(name);
    checkBreakpointList(path, name, tally, scratch);
  }
  tally.print();
}

const std::string kSettingsLayout = "the property list in the writer's layout";

std::vector<std::string> settingsRuleNames() {
  std::vector<std::string> names = {kSettingsLayout};
  for (const auto& rule : settingsRules()) names.push_back(rule.name);
  return names;
}

// Each settings file written back is the file's dictionary with the settings rules applied, as an
// XML property list.
void checkSettings(const fs::path& path, const std::string& name, corpus::Tally& tally,
                   const TemporaryFolder& scratch) {
  const std::string original = platform::FilePath(path.string()).read();
  try {
    // Read through the library; the same text is read again below as a plain property list to
    // build the expected output.
    auto settings = tessel::WorkspaceSettings::at(platform::FilePath(path.string()));
    auto out = scratch.path() + "WorkspaceSettings.xcsettings";
    settings.write(out, true);
    const std::string written = out.read();
    // The written file must read back into equal settings.
    EXPECT_EQ(tessel::WorkspaceSettings::at(out), settings);

    PropertyList plist = platform::readPropertyList(original);
    // The library accepted the file, so its top level must be a dictionary for the rules to edit.
    ASSERT_TRUE(plist.dictionary()) << "the file's top level is no dictionary, yet it reads";
    std::vector<std::string> changedBy;
    std::string expected = platform::writeXMLPropertyList(plist);
    if (expected != original) changedBy.push_back(kSettingsLayout);
    for (const auto& rule : settingsRules()) {
      // Rules edit the dictionary in place inside plist, so each later print includes every
      // earlier edit.
      rule.apply(*plist.dictionary());
      std::string after = platform::writeXMLPropertyList(plist);
      if (after != expected) changedBy.push_back(rule.name);
      expected = std::move(after);
    }
    EXPECT_EQ(written, expected);
    // A mismatch with the expected text is already reported above and is not tallied.
    if (written == original) {
      tally.identical(name);
    } else if (written == expected) {
      tally.changed(name, changedBy);
    }
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what();
  }
}

TEST_F(CorpusDocumentTest, WorkspaceSettingsReadAndWriteBack) {
  TemporaryFolder scratch;
  corpus::Tally tally("workspace settings", settingsRuleNames());
  const auto found = files({"WorkspaceSettings.xcsettings"});
  if (found.empty()) GTEST_SKIP() << "no workspace settings in the corpus";
  for (const auto& path : found) {
    const std::string name = relative(path);
    SCOPED_TRACE(name);
    checkSettings(path, name, tally, scratch);
  }
  tally.print();
}

// Each rule of breakpoint lists and workspace settings on a small file that takes its edge, beside
// the real ones: the file must be written as the rules predict, and the rule (or the refusal) must
// be what changed it.
TEST(CorpusDocumentRuleTest, EachRuleHoldsWhereItsEdgeIsTaken) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The uuid attribute is outside the attributes the model reads, so the trimming rule also
  // changes every bucket case; each case is checked only against its own rule name.
  auto bucket = [&](const std::string& body) {
    return head + "<Bucket\n   uuid = \"1\"\n   type = \"1\"\n   version = \"2.0\">\n" + body + "</Bucket>\n";
  };
  // Left open on purpose: each case closes the proxy and the Breakpoints element itself.
  const std::string breakpoint =
      R"(<Breakpoints><BreakpointProxy BreakpointExtensionID = "Xcode.Breakpoint.ExceptionBreakpoint">)";
  struct Case {
    const char* label;
    const char* file;
    std::string text;
    std::string outcome;
  };
  // One case per breakpoint rule, in the order of breakpointRules(), plus one for a refused kind.
  const std::vector<Case> cases = {
      {"root other than Bucket", "Breakpoints_v2.xcbkptlist", head + "<List>\n</List>\n", breakpointRules()[0].name},
      {"attribute the model does not hold", "Breakpoints_v2.xcbkptlist",
       bucket(breakpoint + R"(<BreakpointContent uuid = "2" shouldBeEnabled = "Yes" ignoreCount = "0" continueAfterRunningActions = "No" scope = "1" stopOnStyle = "0"><Actions></Actions><Locations></Locations></BreakpointContent></BreakpointProxy></Breakpoints>)"),
       breakpointRules()[1].name},
      {"bucket without breakpoints", "Breakpoints_v2.xcbkptlist", bucket(""), breakpointRules()[2].name},
      {"breakpoint without content", "Breakpoints_v2.xcbkptlist",
       bucket(breakpoint + "</BreakpointProxy></Breakpoints>"), breakpointRules()[3].name},
      {"breakpoint without its flags", "Breakpoints_v2.xcbkptlist",
       bucket(breakpoint + R"(<BreakpointContent scope = "1" stopOnStyle = "0"><Actions></Actions><Locations></Locations></BreakpointContent></BreakpointProxy></Breakpoints>)"),
       breakpointRules()[4].name},
      {"breakpoint kind the library does not model", "Breakpoints_v2.xcbkptlist",
       bucket(R"(<Breakpoints><BreakpointProxy BreakpointExtensionID = "Xcode.Breakpoint.FutureBreakpoint"></BreakpointProxy></Breakpoints>)"),
       kBreakpointRefusal},
  };
  // Wraps dictionary entries in a complete XML property list with its header and DOCTYPE.
  auto plist = [](const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n" +
           entries + "</dict>\n</plist>\n";
  };
  // "Latest" must be dropped by the first rule; "Elsewhere" must become "Default" by the second.
  const std::vector<Case> settingsCases = {
      {"build system other than Original", "WorkspaceSettings.xcsettings",
       plist("\t<key>BuildSystemType</key>\n\t<string>Latest</string>\n\t<key>DerivedDataLocationStyle</key>\n"
             "\t<string>Default</string>\n"),
       settingsRules()[0].name},
      {"derived data style that names none", "WorkspaceSettings.xcsettings",
       plist("\t<key>DerivedDataLocationStyle</key>\n\t<string>Elsewhere</string>\n"), settingsRules()[1].name},
  };
  TemporaryFolder scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto path = scratch.file(std::string("cases/") + c.label + "/" + c.file, c.text);
    // A fresh tally per case, so a count of one means this case's file alone took the expected
    // rule or refusal.
    corpus::Tally tally("breakpoint lists", breakpointRuleNames());
    checkBreakpointList(path.string(), c.label, tally, scratch);
    // A case counts either as a change by its rule or as a refusal under its reason, never both,
    // so the sum must be one.
    EXPECT_EQ(tally.changedBy(c.outcome) + tally.refusedFor(c.outcome), 1u);
  }
  for (const auto& c : settingsCases) {
    SCOPED_TRACE(c.label);
    auto path = scratch.file(std::string("cases/") + c.label + "/" + c.file, c.text);
    corpus::Tally tally("workspace settings", settingsRuleNames());
    checkSettings(path.string(), c.label, tally, scratch);
    // Settings have no refusal, so only the change is counted.
    EXPECT_EQ(tally.changedBy(c.outcome), 1u);
  }
}

// Every configuration file loads; each "#include" line whose file is present next to it is
// followed; its settings survive a write and a read.
TEST_F(CorpusDocumentTest, ConfigurationFilesLoadWithTheirIncludes) {
  TemporaryFolder scratch;
  std::size_t loaded = 0, includes = 0;
  const auto found = files({}, ".xcconfig");
  if (found.empty()) GTEST_SKIP() << "no configuration files in the corpus";
  for (const auto& path : found) {
    SCOPED_TRACE(path.string());
    try {
      tessel::XCConfig config{platform::FilePath(path.string())};
      ++loaded;

      std::vector<std::string> present;
      const std::string text = platform::FilePath(path.string()).read();
      std::size_t start = 0;
      // Splits on newlines, keeping a last line that has no newline; text ending in a newline
      // yields one empty last line and then stops.
      while (start <= text.size()) {
        auto end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string prefix = "#include \"";
        // A starts-with test: only lines beginning exactly with #include and a quote at column 0
        // are counted.
        if (line.rfind(prefix, 0) == 0) {
          auto close = line.find('"', prefix.size());
          // With no closing quote, close is npos, the subtraction wraps, and substr takes the rest
          // of the line.
          std::string target = line.substr(prefix.size(), close - prefix.size());
          // Resolved against the including file's folder; includes whose files are absent are
          // expected to be left out of config.includes.
          if (fs::exists(path.parent_path() / target)) present.push_back(target);
        }
        if (end == std::string::npos) break;
        start = end + 1;
      }
      // A count mismatch ends the whole test, not only this file.
      ASSERT_EQ(config.includes.size(), present.size());
      for (std::size_t i = 0; i < present.size(); ++i) {
        EXPECT_EQ(config.includes[i].include.string(), platform::FilePath(present[i]).string());
      }
      includes += present.size();

      auto out = scratch.path() + "out.xcconfig";
      config.write(out, true);
      // Only the build settings must survive the round trip; the written text itself is not
      // compared.
      EXPECT_EQ(tessel::XCConfig(out).buildSettings, config.buildSettings);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  std::cout << "configuration files: " << loaded << " loaded, " << includes << " includes followed\n";
}

}  // namespace
