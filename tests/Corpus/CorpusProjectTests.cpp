/*
 * Checks that the library writes each project file byte for byte as the rules below predict, over
 * every file of a corpus and over small edited files. A reader in this test parses the file into a
 * Node tree that keeps each text as written along with its trailing comment. checkProject loads
 * the same file with PBXProj, prints the tree with Printer, and then applies each ProjectRule in
 * the order projectRules lists them, reprinting after each one to record which rules changed the
 * text. The encoder's output must equal the final print, and the outcome is counted in a
 * corpus::Tally. The written file is then read back and encoded again, and the result must be the
 * same bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Error.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"
#include "tests/Corpus/CorpusSupport.hpp"

// Predicts the bytes the library writes for any project file from the file itself: the file is read
// into a tree that keeps every text as written and every comment, the rules of the library are
// applied to that tree as edits wherever their shape occurs, and the tree is printed in Xcode's
// layout. The written file must be that text.

namespace tessel {
namespace {

namespace fs = std::filesystem;

// ---- A tree of the project file that keeps what the file wrote ----

struct Text {
  // Lookups and comparisons go by this unescaped form; two spellings such as en and "en" share it.
  std::string value;  // unescaped
  // Printer writes this field, not value, so an edit of value alone shows in the output only once
  // the last rule rewrites raw from writtenForm.
  std::string raw;    // as the file wrote it, quotes included
  std::optional<std::string> comment;
  // Compares all three fields, so the same value with other quoting or another comment is unequal.
  bool operator==(const Text&) const = default;
};

// Declared ahead so that Entries, which Node itself holds, can be named.
struct Node;
using Entries = std::vector<std::pair<Text, Node>>;

// Only the member that matches kind is used: text for a text, items for an array, entries for a
// dictionary; the other two stay empty. Entries keep the file's order and may hold the same key
// twice.
struct Node {
  enum class Kind { text, array, dictionary } kind = Kind::text;
  Text text;
  std::vector<Node> items;
  Entries entries;

  bool operator==(const Node&) const = default;

  // A linear scan that compares unescaped key values and returns the first match. It gives nullptr
  // when the key is absent, or when this node is not a dictionary, because entries is then empty.
  Node* find(std::string_view key) {
    for (auto& [k, v] : entries) {
      if (k.value == key) return &v;
    }
    return nullptr;
  }
  // The const overload reuses the mutable scan, which only reads.
  const Node* find(std::string_view key) const { return const_cast<Node*>(this)->find(key); }
  // Returns "" both when the key is missing and when its value is an array or dictionary, so
  // callers cannot tell those from an empty text. For an object without isa, value("isa") is "",
  // which modelledKeys maps to its empty set.
  std::string value(std::string_view key) const {
    const Node* node = find(key);
    return node && node->kind == Kind::text ? node->text.value : std::string();
  }
  // Removes every entry with that key, not just the first; returns whether any were removed.
  bool erase(std::string_view key) {
    return std::erase_if(entries, [&](const auto& entry) { return entry.first.value == key; }) > 0;
  }
  // An existing entry is overwritten in place; a new key is appended with raw equal to the key and
  // no comment. Position hardly matters, because Printer sorts keys before printing.
  void set(std::string key, Node value) {
    if (Node* node = find(key)) {
      *node = std::move(value);
    } else {
      entries.emplace_back(Text{key, key, std::nullopt}, std::move(value));
    }
  }
};

// raw is the value itself, or a pair of quotes when it is empty so the entry still prints a value;
// any other quoting is left to the writtenForm rule, which runs last.
Node textNode(std::string value, std::optional<std::string> comment = std::nullopt) {
  Node node;
  node.text = Text{value, value.empty() ? "\"\"" : value, std::move(comment)};
  return node;
}
Node arrayNode() {
  Node node;
  node.kind = Node::Kind::array;
  return node;
}
Node dictionaryNode() {
  Node node;
  node.kind = Node::Kind::dictionary;
  return node;
}

// A reader of the old-style text that Xcode writes, keeping raw texts and the comment that follows
// each text. Throws std::runtime_error on what it does not understand.
class Reader {
 public:
  // Keeps only a view, so the caller's string must outlive the Reader; at_ is the byte offset of
  // the next unread character.
  explicit Reader(std::string_view text) : text_(text) {}

  // Reads exactly one value as the root and then allows nothing but whitespace and comments after
  // it.
  Node document() {
    skipSpace();
    Node root = value();
    skipSpace();
    if (at_ != text_.size()) fail("text after the root dictionary");
    return root;
  }

 private:
  // The byte offset is added to every message so a failure can be found in the file.
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + " at byte " + std::to_string(at_));
  }

  void skipSpace() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++at_;
      } else if (text_.substr(at_, 2) == "//") {
        // find gives npos when the last line has no newline, and min clamps that to the end of the
        // text.
        at_ = std::min(text_.size(), text_.find('\n', at_));
      } else if (text_.substr(at_, 2) == "/*") {
        skipComment();
      } else {
        return;
      }
    }
  }
  std::string skipComment() {
    auto end = text_.find("*/", at_ + 2);
    if (end == std::string_view::npos) fail("unterminated comment");
    std::string comment(text_.substr(at_ + 2, end - at_ - 2));
    at_ = end + 2;
    return comment;
  }

  // A comment right after a text, on the same line.
  std::optional<std::string> trailingComment() {
    // Probes ahead without moving at_, so when no comment follows the position stays put. Only
    // spaces and tabs are crossed, so a comment on the next line is not attached to this text.
    std::size_t probe = at_;
    while (probe < text_.size() && (text_[probe] == ' ' || text_[probe] == '\t')) ++probe;
    if (text_.substr(probe, 2) != "/*") return std::nullopt;
    at_ = probe;
    std::string comment = skipComment();
    if (comment.size() < 2 || comment.front() != ' ' || comment.back() != ' ') fail("comment without its spaces");
    return comment.substr(1, comment.size() - 2);
  }

  // Skips space first, so comments may stand between a value and its '=' or ';'.
  void expect(char c) {
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != c) fail(std::string("expected '") + c + "'");
    ++at_;
  }

  // Reads a quoted or bare text; raw is always the exact source slice, quotes included, and any
  // trailing comment is attached afterwards.
  Text string() {
    Text text;
    std::size_t start = at_;
    // The caller must make sure at_ is inside the text; value() checks this before calling.
    if (text_[at_] == '"') {
      ++at_;
      while (true) {
        if (at_ >= text_.size()) fail("unterminated quoted text");
        char c = text_[at_++];
        if (c == '"') break;
        if (c != '\\') {
          text.value += c;
          continue;
        }
        if (at_ >= text_.size()) fail("unterminated escape");
        char e = text_[at_++];
        switch (e) {
          case 'n': text.value += '\n'; break;
          case 't': text.value += '\t'; break;
          case 'r': text.value += '\r'; break;
          default: text.value += e; break;
        }
      }
    } else {
      while (at_ < text_.size()) {
        char c = text_[at_];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';' || c == ',' || c == '=' || c == '{' ||
            c == '}' || c == '(' || c == ')' || c == '"' || text_.substr(at_, 2) == "/*") {
          break;
        }
        ++at_;
      }
      // A bare text of zero bytes, such as a ';' where a value is due, is refused.
      if (at_ == start) fail("expected a value");
      text.value = std::string(text_.substr(start, at_ - start));
    }
    text.raw = std::string(text_.substr(start, at_ - start));
    text.comment = trailingComment();
    return text;
  }

  // The first character picks the kind: '{' gives a dictionary, '(' an array, anything else a
  // text.
  Node value() {
    skipSpace();
    if (at_ >= text_.size()) fail("unexpected end");
    Node node;
    if (text_[at_] == '{') {
      ++at_;
      node.kind = Node::Kind::dictionary;
      while (true) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == '}') {
          ++at_;
          break;
        }
        // Keys go through string() too, so quoted keys work and a key keeps its comment.
        Text key = string();
        expect('=');
        Node item = value();
        // Each dictionary entry must end in ';', or reading fails.
        expect(';');
        node.entries.emplace_back(std::move(key), std::move(item));
      }
    } else if (text_[at_] == '(') {
      ++at_;
      node.kind = Node::Kind::array;
      while (true) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == ')') {
          ++at_;
          break;
        }
        node.items.push_back(value());
        skipSpace();
        // The comma after an item is optional, so a list read with or without a final comma gives
        // the same items.
        if (at_ < text_.size() && text_[at_] == ',') ++at_;
      }
    } else {
      node.text = string();
    }
    return node;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// ---- Xcode's layout ----

// Keys in code-point order with an uncommented "isa" first.
void sortKeys(Entries& entries) {
  // A stable sort, so duplicate keys keep their file order. The comparison is std::string's byte
  // order, which is code-point order for UTF-8. An "isa" key that carries a comment is sorted like
  // any other key.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    bool aIsa = a.first.value == "isa" && !a.first.comment;
    bool bIsa = b.first.value == "isa" && !b.first.comment;
    if (aIsa != bIsa) return aIsa;
    return a.first.value < b.first.value;
  });
}

class Printer {
 public:
  // The header line is always written the same way, whatever the file had. Top-level keys are
  // sorted, and "objects" is printed in sections.
  std::string print(const Node& root) {
    out_ = "// !$*UTF8*$!\n{\n";
    Entries top = root.entries;
    sortKeys(top);
    for (const auto& [key, value] : top) {
      // "objects" gets the section layout only when it is a dictionary; otherwise it prints as a
      // normal entry.
      if (key.value == "objects" && value.kind == Node::Kind::dictionary) {
        objects(value);
      } else {
        entry(key, value, 1, true, true);
      }
    }
    out_ += "}\n";
    return out_;
  }

 private:
  // std::map orders sections by isa in byte order; an object without isa lands in a section named
  // "". Within a section, objects are ordered by identifier value.
  void objects(const Node& objects) {
    out_ += "\tobjects = {\n";
    std::map<std::string, std::vector<const std::pair<Text, Node>*>> sections;
    for (const auto& object : objects.entries) sections[object.second.value("isa")].push_back(&object);
    for (auto& [isa, list] : sections) {
      std::stable_sort(list.begin(), list.end(), [](auto a, auto b) { return a->first.value < b->first.value; });
      out_ += "\n/* Begin " + isa + " section */\n";
      const bool oneLine = isa == "PBXBuildFile" || isa == "PBXFileReference";
      for (const auto* object : list) entry(object->first, object->second, 2, true, !oneLine);
      out_ += "/* End " + isa + " section */\n";
    }
    out_ += "\t};\n";
  }

  void tabs(int indent) { out_.append(static_cast<std::size_t>(indent), '\t'); }
  // Prints raw, not value, and rebuilds the comment with exactly one space on each side.
  void text(const Text& text) {
    out_ += text.raw;
    if (text.comment) out_ += " /* " + *text.comment + " */";
  }

  // An entry starts on a line of its own when the entry around it is over several lines; what it
  // holds is over several lines when `multiline` is set.
  void entry(const Text& key, const Node& value, int indent, bool outer, bool multiline) {
    // outer decides whether the entry starts with tabs and ends with a newline; inner one-line
    // entries end in "; ", which gives the space before the closing brace.
    if (outer) tabs(indent);
    text(key);
    out_ += " = ";
    this->value(value, indent, multiline);
    out_ += outer ? ";\n" : "; ";
  }

  // multiline is passed down, so every dictionary and array inside a one-line object stays on that
  // line.
  void value(const Node& node, int indent, bool multiline) {
    switch (node.kind) {
      case Node::Kind::text: text(node.text); return;
      case Node::Kind::dictionary: {
        out_ += multiline ? "{\n" : "{";
        // Sorts a copy, so the tree keeps its file order; keys are sorted at every level of
        // nesting.
        Entries sorted = node.entries;
        sortKeys(sorted);
        // Children start on lines of their own exactly when this dictionary spans several lines.
        for (const auto& [key, item] : sorted) entry(key, item, indent + 1, multiline, multiline);
        if (multiline) tabs(indent);
        out_ += "}";
        return;
      }
      case Node::Kind::array: {
        out_ += multiline ? "(\n" : "(";
        for (const auto& item : node.items) {
          if (multiline) tabs(indent + 1);
          value(item, indent + 1, multiline);
          // Every item, the last included, is followed by a comma; the one-line form is "(a, b,
          // )".
          out_ += multiline ? ",\n" : ", ";
        }
        if (multiline) tabs(indent);
        out_ += ")";
        return;
      }
    }
  }

  // Reset by print, so one Printer may print several trees.
  std::string out_;
};

// ---- The rules, each an edit of the tree wherever its shape occurs ----

// The project file's objects by identifier.
struct Project {
  // The tree read from the file, which the rules edit in place.
  Node root;
  // The project's name: the first piece of the bundle's file name between dots that is not empty;
  // none outside a bundle.
  std::optional<std::string> name;
  // Falls back to a shared empty dictionary when the root has no "objects" entry, so callers can
  // iterate without checking.
  Node& objects() {
    static Node none = dictionaryNode();
    Node* found = root.find("objects");
    return found ? *found : none;
  }
  // nullptr for an identifier that no object has.
  Node* object(std::string_view id) { return objects().find(id); }
  // "" both for an unknown identifier and for an object without isa.
  std::string isa(std::string_view id) {
    Node* found = object(id);
    return found ? found->value("isa") : std::string();
  }
  // Each object with its identifier.
  void each(const std::function<void(Text&, Node&)>& f) {
    // Visits objects in file order and passes the identifier mutably, so rules can set its
    // comment.
    for (auto& [id, object] : objects().entries) f(id, object);
  }
};

// The three kinds that modelledKeys gives target keys.
bool isTarget(const std::string& isa) {
  return isa == "PBXNativeTarget" || isa == "PBXAggregateTarget" || isa == "PBXLegacyTarget";
}
bool isBuildPhase(const std::string& isa) {
  // Matches any kind of the form PBX...BuildPhase, including kinds that buildPhaseName's table
  // lacks.
  return isa.starts_with("PBX") && isa.ends_with("BuildPhase");
}

bool isFileElement(const std::string& isa) {
  // The kinds that can name a build file through its fileRef.
  return isa == "PBXFileReference" || isa == "PBXGroup" || isa == "PBXVariantGroup" || isa == "XCVersionGroup" ||
         isa == "PBXReferenceProxy";
}

// The name a build phase gives the files it lists in their comments: its kind's word, or for a
// copy-files or run-script phase its own name when it has one; none for any other object.
std::optional<std::string> buildPhaseName(const Node& phase) {
  // Built once; only these seven kinds name the files they list.
  static const std::map<std::string, std::string> words = {
      {"PBXSourcesBuildPhase", "Sources"}, {"PBXFrameworksBuildPhase", "Frameworks"},
      {"PBXResourcesBuildPhase", "Resources"}, {"PBXHeadersBuildPhase", "Headers"},
      {"PBXRezBuildPhase", "Rez"}, {"PBXCopyFilesBuildPhase", "CopyFiles"},
      {"PBXShellScriptBuildPhase", "ShellScript"}};
  const std::string isa = phase.value("isa");
  auto word = words.find(isa);
  if (word == words.end()) return std::nullopt;
  const bool ownName = isa == "PBXCopyFilesBuildPhase" || isa == "PBXShellScriptBuildPhase";
  // For a copy-files or run-script phase that has a "name" entry, that text is used, so name =
  // Embed gives "Embed"; without one the word is used, such as "CopyFiles".
  return ownName && phase.find("name") ? phase.value("name") : word->second;
}

// Visits every text of the tree, keys included.
void eachText(Node& node, const std::function<void(Text&)>& f) {
  // Depth first in file order, with each dictionary key visited before its value.
  switch (node.kind) {
    case Node::Kind::text: f(node.text); return;
    case Node::Kind::array:
      for (auto& item : node.items) eachText(item, f);
      return;
    case Node::Kind::dictionary:
      for (auto& [key, value] : node.entries) {
        f(key);
        eachText(value, f);
      }
      return;
  }
}

// The written form of a text: bare when it holds only letters, digits and "_$./" (and neither "//"
// nor "___"), "YES"/"NO" for "true"/"false", "" when empty, otherwise quoted with backslash,
// double quote, tab and line feed escaped.
std::string writtenForm(const std::string& text) {
  // Checked first, so an empty text is always a pair of quotes.
  if (text.empty()) return "\"\"";
  // Only the exact lowercase words are mapped; "True" is written as it stands.
  if (text == "false") return "NO";
  if (text == "true") return "YES";
  // The test is ASCII only: a space, '-', '<' or any non-ASCII byte forces quotes.
  // "com.apple.product-type.tool" is quoted for its '-', and "<group>" for its angle brackets.
  bool bare = std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '.' || c == '/';
  });
  // "a//b" and "x___y" are quoted even though each of their bytes is allowed bare.
  if (bare && text.find("//") == std::string::npos && text.find("___") == std::string::npos) return text;
  std::string quoted = "\"";
  // Only these four bytes are escaped; a carriage return and other control bytes are copied as
  // they are.
  for (char c : text) {
    switch (c) {
      case '\\': quoted += "\\\\"; break;
      case '"': quoted += "\\\""; break;
      case '\t': quoted += "\\t"; break;
      case '\n': quoted += "\\n"; break;
      default: quoted += c;
    }
  }
  return quoted + "\"";
}

// The keys each kind reads and writes back; "isa" is always kept. File elements keep their
// "comments" too, as Xcode does.
const std::set<std::string>& modelledKeys(const std::string& isa) {
  // A kind that is not in the table gets this empty set, and refusalPredicted reads that as a kind
  // the library does not model.
  static const std::set<std::string> none;
  static const std::set<std::string> fileElement = {"sourceTree", "path",     "name",       "includeInIndex",
                                                    "usesTabs",   "indentWidth", "tabWidth", "wrapsLines", "comments"};
  static const std::set<std::string> phase = {"buildActionMask", "files", "inputFileListPaths", "outputFileListPaths",
                                              "runOnlyForDeploymentPostprocessing", "comments"};
  static const std::set<std::string> target = {"buildConfigurationList", "buildPhases", "buildRules", "dependencies",
                                               "name", "productName", "productReference", "packageProductDependencies",
                                               "productType", "comments"};
  // Takes the base set by value, so each use adds its keys to a copy.
  auto plus = [](std::set<std::string> base, std::initializer_list<std::string> more) {
    base.insert(more);
    return base;
  };
  // Built once. "isa" appears in none of these sets; the rules keep it separately.
  static const std::map<std::string, std::set<std::string>> table = {
      {"PBXBuildFile", {"fileRef", "productRef", "settings", "platformFilter", "platformFilters"}},
      {"PBXSourcesBuildPhase", phase},
      {"PBXFrameworksBuildPhase", phase},
      {"PBXResourcesBuildPhase", phase},
      {"PBXHeadersBuildPhase", phase},
      {"PBXRezBuildPhase", phase},
      {"PBXCopyFilesBuildPhase", plus(phase, {"dstPath", "dstSubfolderSpec", "name"})},
      {"PBXShellScriptBuildPhase", plus(phase, {"name", "inputPaths", "outputPaths", "shellPath", "shellScript",
                                                "showEnvVarsInLog", "alwaysOutOfDate", "dependencyFile"})},
      {"PBXBuildRule", {"compilerSpec", "filePatterns", "fileType", "isEditable", "name", "outputFiles", "inputFiles",
                        "outputFilesCompilerFlags", "script", "runOncePerArchitecture"}},
      {"XCBuildConfiguration", {"baseConfigurationReference", "buildSettings", "name"}},
      {"XCConfigurationList", {"buildConfigurations", "defaultConfigurationIsVisible", "defaultConfigurationName"}},
      {"PBXContainerItemProxy", {"containerPortal", "proxyType", "remoteGlobalIDString", "remoteInfo"}},
      {"PBXFileReference", plus(fileElement, {"fileEncoding", "explicitFileType", "lastKnownFileType", "lineEnding",
                                              "languageSpecificationIdentifier", "xcLanguageSpecificationIdentifier",
                                              "plistStructureDefinitionIdentifier"})},
      {"PBXGroup", plus(fileElement, {"children"})},
      {"PBXVariantGroup", plus(fileElement, {"children"})},
      {"XCVersionGroup", plus(fileElement, {"children", "currentVersion", "versionGroupType"})},
      {"PBXReferenceProxy", plus(fileElement, {"fileType", "remoteRef"})},
      {"PBXProject", {"buildConfigurationList", "compatibilityVersion", "developmentRegion", "hasScannedForEncodings",
                      "knownRegions", "mainGroup", "productRefGroup", "projectDirPath", "projectReferences",
                      "projectRoot", "projectRoots", "targets", "attributes", "packageReferences",
                      "preferredProjectObjectVersion"}},
      {"PBXNativeTarget", plus(target, {"productInstallPath"})},
      {"PBXAggregateTarget", target},
      {"PBXLegacyTarget",
       plus(target, {"buildToolPath", "buildArgumentsString", "passBuildSettingsInEnvironment", "buildWorkingDirectory"})},
      {"PBXTargetDependency", {"name", "platformFilter", "platformFilters", "target", "targetProxy", "productRef"}},
      {"XCRemoteSwiftPackageReference", {"repositoryURL", "requirement", "comments"}},
      {"XCSwiftPackageProductDependency", {"productName", "package", "comments"}},
  };
  auto found = table.find(isa);
  // Returns a reference into static storage, so it stays valid after the call.
  return found == table.end() ? none : found->second;
}

// Rules that leave out something the model read, so that the written file reads back unequal.
constexpr const char* kClassesEmptied = "the classes table is written empty";
constexpr const char* kUnlistedBuildFiles = "build files that no phase lists are left out";
constexpr const char* kDanglingPackageLink = "a product's link to anything but a remote package is left out";
constexpr const char* kUnnamedBuildFiles =
    "a build file whose file and product give no name is commented (null) in its phase";

// name is the label the Tally counts a change under; apply edits the Project tree in place.
struct ProjectRule {
  const char* name;
  std::function<void(Project&)> apply;
};

const std::vector<ProjectRule>& projectRules() {
  // Built once, and the order matters: keys are filtered before other rules look at them, packages
  // are pruned before their comments are set, and the quoting rule comes last so that every text
  // added or changed earlier gets its written form.
  static const std::vector<ProjectRule> rules = {
      {kClassesEmptied,
       [](Project& p) {
         // Only the table's contents go; the key stays and prints as "classes = {\n\t};".
         if (Node* classes = p.root.find("classes")) *classes = dictionaryNode();
       }},
      {"keys the model does not hold are left out",
       [](Project& p) {
         // Every object keeps only "isa" and the keys its kind models; a kind outside the table
         // keeps only "isa". Files with such kinds are refused before any rule runs.
         p.each([](const Text&, Node& object) {
           const auto& keys = modelledKeys(object.value("isa"));
           std::erase_if(object.entries, [&](const auto& entry) {
             return entry.first.value != "isa" && !keys.contains(entry.first.value);
           });
         });
       }},
      {kUnlistedBuildFiles,
       [](Project& p) {
         // Collects every identifier listed in any build phase's files; each PBXBuildFile object
         // not among them is then removed from objects.
         std::set<std::string> listed;
         p.each([&](const Text&, Node& object) {
           if (!isBuildPhase(object.value("isa"))) return;
           if (const Node* files = object.find("files")) {
             for (const auto& file : files->items) listed.insert(file.text.value);
           }
         });
         std::erase_if(p.objects().entries, [&](const auto& object) {
           return object.second.value("isa") == "PBXBuildFile" && !listed.contains(object.first.value);
         });
       }},
      {"the project object writes its keys in the model's form",
       [&](Project& p) {
         p.each([&](const Text&, Node& object) {
           if (object.value("isa") != "PBXProject") return;
           // Missing keys get the defaults "0" and an empty text, which textNode writes as a pair
           // of quotes.
           if (!object.find("hasScannedForEncodings")) object.set("hasScannedForEncodings", textNode("0"));
           if (!object.find("projectDirPath")) object.set("projectDirPath", textNode(""));
           // An empty knownRegions list is dropped, while a missing one stays missing.
           if (const Node* regions = object.find("knownRegions"); regions && regions->items.empty()) {
             object.erase("knownRegions");
           }
           // Two or more roots are written as a projectRoots list, one root as projectRoot, and
           // none as projectRoot = "". For example, projectRoots = (a, ) becomes projectRoot = a.
           std::vector<Node> roots;
           if (const Node* list = object.find("projectRoots")) {
             roots = list->items;
           } else if (const Node* one = object.find("projectRoot")) {
             roots = {*one};
           }
           object.erase("projectRoots");
           object.erase("projectRoot");
           if (roots.size() >= 2) {
             Node list = arrayNode();
             list.items = roots;
             object.set("projectRoots", list);
           } else {
             // The single root keeps its raw text and its comment.
             object.set("projectRoot", roots.empty() ? textNode("") : roots.front());
           }
           if (Node* packages = object.find("packageReferences")) {
             // Only entries that point to an existing remote package object stay, and the key goes
             // when none are left.
             std::erase_if(packages->items, [&](const Node& item) {
               return p.isa(item.text.value) != "XCRemoteSwiftPackageReference";
             });
             if (packages->items.empty()) object.erase("packageReferences");
           }
           if (Node* references = object.find("projectReferences")) {
             std::vector<Node> kept;
             // A reference table lacking either ProductGroup or ProjectRef is dropped; the tables
             // kept lose every other key.
             for (auto& table : references->items) {
               if (!table.find("ProductGroup") || !table.find("ProjectRef")) continue;
               std::erase_if(table.entries, [](const auto& entry) {
                 return entry.first.value != "ProductGroup" && entry.first.value != "ProjectRef";
               });
               kept.push_back(table);
             }
             references->items = kept;
           }
         });
       }},
      {"an empty TargetAttributes table is written when the file has none",
       [](Project& p) {
         p.each([](const Text&, Node& object) {
           if (object.value("isa") != "PBXProject") return;
           // attributes is created when missing. TargetAttributes is replaced by an empty table
           // unless it is a table whose values are all tables; all_of holds on no entries, so an
           // existing empty table stays.
           if (!object.find("attributes")) object.set("attributes", dictionaryNode());
           Node& attributes = *object.find("attributes");
           const Node* table = attributes.find("TargetAttributes");
           bool tableOfTables = table && table->kind == Node::Kind::dictionary &&
                                std::all_of(table->entries.begin(), table->entries.end(), [](const auto& entry) {
                                  return entry.second.kind == Node::Kind::dictionary;
                                });
           if (!tableOfTables) attributes.set("TargetAttributes", dictionaryNode());
         });
       }},
      {"a run-script phase always writes inputPaths and outputPaths",
       [](Project& p) {
         p.each([](const Text&, Node& object) {
           if (object.value("isa") != "PBXShellScriptBuildPhase") return;
           // Only missing lists are added, empty; existing lists are kept.
           for (const char* key : {"inputPaths", "outputPaths"}) {
             if (!object.find(key)) object.set(key, arrayNode());
           }
         });
       }},
      {"targets write their phase, rule and dependency lists in the model's form",
       [](Project& p) {
         p.each([](const Text&, Node& object) {
           const std::string isa = object.value("isa");
           if (!isTarget(isa)) return;
           // Every target kind gets empty buildPhases and dependencies lists when they are
           // missing.
           for (const char* key : {"buildPhases", "dependencies"}) {
             if (!object.find(key)) object.set(key, arrayNode());
           }
           const Node* rules = object.find("buildRules");
           // An aggregate target never keeps buildRules. A legacy target loses an empty list but
           // keeps a list with items, and a missing one stays missing. A native target gains an
           // empty list when it has none.
           if (isa == "PBXAggregateTarget" || (isa == "PBXLegacyTarget" && rules && rules->items.empty())) {
             object.erase("buildRules");
           } else if (isa == "PBXNativeTarget" && !rules) {
             object.set("buildRules", arrayNode());
           }
         });
       }},
      {"an empty packageProductDependencies list is not written",
       [](Project& p) {
         p.each([&](const Text&, Node& object) {
           if (!isTarget(object.value("isa"))) return;
           Node* products = object.find("packageProductDependencies");
           if (!products) return;
           // Entries that do not point to a package product object are dropped; the key goes when
           // the list ends up empty, including a list that was empty from the start.
           std::erase_if(products->items, [&](const Node& item) {
             return p.isa(item.text.value) != "XCSwiftPackageProductDependency";
           });
           if (products->items.empty()) object.erase("packageProductDependencies");
         });
       }},
      {"a package product is named by its productName in comments (plugin:<name>)",
       [](Project& p) {
         // productName of every package product, keyed by its identifier; "" when it has none.
         std::map<std::string, std::string> products;  // identifier -> product name
         p.each([&](const Text& id, Node& object) {
           if (object.value("isa") == "XCSwiftPackageProductDependency") products[id.value] = object.value("productName");
         });
         // A build file of a product: its name in its own comment and in the phases that list it.
         std::map<std::string, std::string> buildFiles;  // identifier -> product name
         // Only build files without a fileRef are named by their product; a build file with a
         // fileRef keeps its comments here.
         p.each([&](const Text& id, Node& object) {
           if (object.value("isa") != "PBXBuildFile" || object.find("fileRef")) return;
           auto product = products.find(object.value("productRef"));
           if (product != products.end()) buildFiles[id.value] = product->second;
         });
         // Replaces what stands before " in ": with productName Lint, "Kit in Frameworks" becomes
         // "Lint in Frameworks". A comment without " in " is left alone.
         auto rename = [](Text& text, const std::string& name) {
           if (!text.comment) return;
           auto in = text.comment->find(" in ");
           if (in != std::string::npos) text.comment = name + text.comment->substr(in);
         };
         for (auto& [id, object] : p.objects().entries) {
           // A product's own entry is always commented with its productName, even when it had no
           // comment, so "plugin:Lint" becomes "Lint".
           if (auto product = products.find(id.value); product != products.end()) id.comment = product->second;
           if (auto file = buildFiles.find(id.value); file != buildFiles.end()) rename(id, file->second);
           for (auto& [key, value] : object.entries) {
             eachText(value, [&](Text& text) {
               // References to a product inside other objects are re-commented only when they
               // already carry a comment.
               if (auto product = products.find(text.value); product != products.end() && text.comment) {
                 text.comment = product->second;
               }
               if (auto file = buildFiles.find(text.value); file != buildFiles.end()) rename(text, file->second);
             });
           }
         }
       }},
      {kUnnamedBuildFiles,
       [](Project& p) {
         // A build file's name: its file element's name, else its path, else its package
         // product's name; none when the references resolve to nothing that gives one.
         auto element = [&](const Node& buildFile) -> const Node* {
           // Resolves fileRef to an object only when that object is a file element; otherwise
           // nullptr.
           const Node* ref = buildFile.find("fileRef");
           const Node* found = ref ? p.object(ref->text.value) : nullptr;
           return found && isFileElement(found->value("isa")) ? found : nullptr;
         };
         // A build file gives a name when its file element has a name or path entry, or when its
         // productRef points to a package product, whatever that product's productName is. A
         // missing object, or one of another kind, gives no name.
         auto named = [&](const Node* buildFile) {
           if (!buildFile || buildFile->value("isa") != "PBXBuildFile") return false;
           if (const Node* file = element(*buildFile); file && (file->find("name") || file->find("path"))) return true;
           const Node* ref = buildFile->find("productRef");
           return ref && p.isa(ref->text.value) == "XCSwiftPackageProductDependency";
         };
         std::map<std::string, std::string> comments;  // build file identifier -> its entry's comment
         // Only phases that buildPhaseName names are visited. Each listed entry that gives no name
         // is commented "(null) in " plus the phase name; in the named copy-files case that is
         // "(null) in Embed".
         p.each([&](const Text&, Node& phase) {
           const std::optional<std::string> phaseName = buildPhaseName(phase);
           Node* files = phaseName ? phase.find("files") : nullptr;
           if (!files) return;
           for (auto& item : files->items) {
             // An identifier that no object has counts as unnamed too, since object() gives
             // nullptr.
             if (named(p.object(item.text.value))) continue;
             item.text.comment = "(null) in " + *phaseName;
             // emplace keeps the first comment when a build file is listed in several phases.
             comments.emplace(item.text.value, *item.text.comment);
           }
         });
         for (auto& [id, object] : p.objects().entries) {
           if (object.value("isa") != "PBXBuildFile") continue;
           // The build file's own entry takes the same comment as its listing.
           if (auto comment = comments.find(id.value); comment != comments.end()) id.comment = comment->second;
           // A file reference that names nothing is written without a comment.
           Node* ref = object.find("fileRef");
           const Node* file = element(object);
           if (ref && !(file && (file->find("name") || file->find("path")))) ref->text.comment.reset();
         }
       }},
      {kDanglingPackageLink,
       [](Project& p) {
         p.each([&](const Text&, Node& object) {
           if (object.value("isa") != "XCSwiftPackageProductDependency") return;
           const Node* package = object.find("package");
           // A link to a missing identifier is removed too; a product without a package key is
           // left as it is.
           if (package && p.isa(package->text.value) != "XCRemoteSwiftPackageReference") object.erase("package");
         });
       }},
      {"a remote package is commented with the name its repository address gives",
       [](Project& p) {
         // The last piece between slashes that is not empty, with every ".git" taken out of it;
         // nothing else of the address is cut, so "Templates.swift" stays whole.
         std::map<std::string, std::string> comments;  // identifier -> comment
         p.each([&](const Text& id, Node& object) {
           if (object.value("isa") != "XCRemoteSwiftPackageReference") return;
           std::string name;
           if (const Node* url = object.find("repositoryURL")) {
             std::string last;
             std::size_t start = 0;
             const std::string& text = url->text.value;
             // Splits on '/' and keeps the last piece that is not empty. The clamped slash lets
             // the final piece be read, and a trailing slash leaves an empty piece that is
             // skipped, so an address ending in "Kit.git/" gives "Kit.git".
             while (start <= text.size()) {
               std::size_t slash = std::min(text.find('/', start), text.size());
               if (slash > start) last = text.substr(start, slash - start);
               start = slash + 1;
             }
             // Each ".git" is cut wherever it stands, and the search resumes at the same place:
             // "Kit.git" becomes "Kit", and "a.gitb.git" becomes "ab".
             for (auto at = last.find(".git"); at != std::string::npos; at = last.find(".git", at)) last.erase(at, 4);
             name = last;
           }
           // Every remote package gets a comment; without a repositoryURL the name is empty,
           // giving XCRemoteSwiftPackageReference "".
           comments[id.value] = "XCRemoteSwiftPackageReference \"" + name + "\"";
         });
         for (auto& [id, object] : p.objects().entries) {
           // The comment goes on the package's own entry, on each product's package link and on
           // the project's packageReferences items; other references to the package are left as
           // they are.
           if (auto found = comments.find(id.value); found != comments.end()) id.comment = found->second;
           const std::string isa = object.value("isa");
           if (isa == "XCSwiftPackageProductDependency") {
             Node* package = object.find("package");
             auto found = package ? comments.find(package->text.value) : comments.end();
             if (found != comments.end()) package->text.comment = found->second;
           } else if (isa == "PBXProject") {
             if (Node* packages = object.find("packageReferences")) {
               for (auto& item : packages->items) {
                 if (auto found = comments.find(item.text.value); found != comments.end()) item.text.comment = found->second;
               }
             }
           }
         }
       }},
      {"the project's configuration list is commented with the bundle's name",
       [](Project& p) {
         // Outside an .xcodeproj folder there is no name, and the rule changes nothing.
         if (!p.name) return;
         const std::string comment = "Build configuration list for PBXProject \"" + *p.name + "\"";
         p.each([&](Text&, Node& object) {
           if (object.value("isa") != "PBXProject") return;
           Node* list = object.find("buildConfigurationList");
           if (!list) return;
           // Both the project's reference and the entry of the object with that identifier get the
           // comment, whether or not the object is a configuration list.
           list->text.comment = comment;
           for (auto& [id, other] : p.objects().entries) {
             if (id.value == list->text.value) id.comment = comment;
           }
         });
       }},
      {"a reference proxy's entry is commented with its path",
       [](Project& p) {
         p.each([](Text& id, Node& object) {
           if (object.value("isa") != "PBXReferenceProxy") return;
           const Node* path = object.find("path");
           // The entry's comment becomes the path's value, and it is removed when there is no
           // path; name is not consulted.
           id.comment = path ? std::optional<std::string>(path->text.value) : std::nullopt;
         });
       }},
      {"a container portal is commented with its file's name, else Project object",
       [](Project& p) {
         p.each([&](const Text&, Node& object) {
           if (object.value("isa") != "PBXContainerItemProxy") return;
           Node* portal = object.find("containerPortal");
           if (!portal) return;
           const Node* file = p.object(portal->text.value);
           // The portal takes the name of its file only when it points to a PBXFileReference with
           // a name entry; every other case, a missing object included, gives "Project object".
           bool named = file && file->value("isa") == "PBXFileReference" && file->find("name");
           portal->text.comment = named ? file->value("name") : "Project object";
         });
       }},
      {"texts are written bare or quoted by the library's rule",
       [](Project& p) {
         // Every text's raw is recomputed from its value, keys and identifiers included, so a text
         // such as developmentRegion = "en" is printed as en.
         eachText(p.root, [](Text& text) { text.raw = writtenForm(text.value); });
       }},
  };
  return rules;
}

// What the file itself says about a refusal: kinds outside the model, or a project object without
// compatibilityVersion.
bool refusalPredicted(Project& project) {
  // Objects without isa count as unmodelled, since their kind maps to the empty key set.
  bool refused = false;
  project.each([&](const Text&, Node& object) {
    const std::string isa = object.value("isa");
    if (isa != "PBXBuildFile" && modelledKeys(isa).empty()) refused = true;
    if (isa == "PBXProject" && !object.find("compatibilityVersion")) refused = true;
  });
  return refused;
}

// Only a file whose folder has the .xcodeproj extension has a name: the first piece of the folder
// name between dots that is not empty. "My.App.xcodeproj" gives "My", and ".App.xcodeproj" gives
// "App".
std::optional<std::string> projectName(const fs::path& file) {
  if (file.parent_path().extension() != ".xcodeproj") return std::nullopt;
  const std::string bundle = file.parent_path().filename().string();
  for (std::size_t start = 0; start <= bundle.size();) {
    std::size_t dot = std::min(bundle.find('.', start), bundle.size());
    if (dot > start) return bundle.substr(start, dot - start);
    start = dot + 1;
  }
  return "";
}

// A fresh folder of the test's own below the test's temporary folder.
struct TemporaryFolderPath {
  // A fixed folder below gtest's temporary folder, cleared when created so that earlier runs leave
  // nothing behind, and removed again on destruction.
  fs::path path = fs::path(testing::TempDir()) / "corpus-project-rules";
  TemporaryFolderPath() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TemporaryFolderPath() { fs::remove_all(path); }
};

// The label for changes that reprinting the unedited tree alone makes.
const std::string kLayout = "entries in the library's order and layout";

std::vector<std::string> ruleNames() {
  // The layout label comes first, then the rule names in the order they run; the Tally is given
  // these names to count changes under.
  std::vector<std::string> names = {kLayout};
  for (const auto& rule : projectRules()) names.push_back(rule.name);
  return names;
}

// Reads one project file, writes it and checks the text against the file with the library's rules
// applied; counts the outcome in the tally.
void checkProject(const fs::path& path, const std::string& name, corpus::Tally& tally) {
  // The reader and the library each read the same file. A failure of the test's own reader is a
  // test failure, not a refusal.
  const std::string original = corpus::readFile(path);
  Project project;
  project.name = projectName(path);
  try {
    project.root = Reader(original).document();
  } catch (const std::exception& error) {
    ADD_FAILURE() << "the test's reader cannot read the file: " << error.what();
    return;
  }
  std::unique_ptr<PBXProj> proj;
  try {
    // A load error that corpus::documentedProjectRefusal recognises is counted as a refusal and
    // must have been predicted from the file; any other load error fails the test.
    proj = std::make_unique<PBXProj>(platform::FilePath(path.string()));
  } catch (const std::exception& error) {
    auto reason = corpus::documentedProjectRefusal(error);
    if (!reason) {
      ADD_FAILURE() << "load failed: " << platform::localizedDescription(error) << " / " << error.what();
    } else {
      EXPECT_TRUE(refusalPredicted(project)) << "refused although every kind is modelled: " << error.what();
      tally.refused(name, *reason, error.what());
    }
    return;
  }
  // A file that loaded must not contain what refusalPredicted looks for.
  EXPECT_FALSE(refusalPredicted(project)) << "read although it uses what the library does not model";

  std::vector<std::string> changedBy;
  // Printing before any rule runs isolates layout changes from rule changes.
  std::string expected = Printer().print(project.root);
  if (expected != original) changedBy.push_back(kLayout);
  // Rules build on one another. A rule is credited only when the print after it differs from the
  // print before it, so in the "text quoted without need" case, "en" survives layout and is
  // changed only by the quoting rule.
  for (const auto& rule : projectRules()) {
    rule.apply(project);
    std::string after = Printer().print(project.root);
    if (after != expected) changedBy.push_back(rule.name);
    expected = std::move(after);
  }

  std::string written;
  try {
    // The library's own output, which must match the prediction byte for byte.
    written = PBXProjEncoder().encode(*proj);
  } catch (const std::exception& error) {
    ADD_FAILURE() << "write failed: " << error.what();
    return;
  }
  // A mismatch reports where the two texts first differ, found by corpus::firstDifference;
  // otherwise the file counts as identical or as changed by the rules listed in changedBy.
  if (written != expected) {
    ADD_FAILURE() << "written text differs from the prediction at " << corpus::firstDifference(expected, written);
  } else if (written == original) {
    tally.identical(name);
  } else {
    tally.changed(name, changedBy);
  }

  // The written file reads back to an equal document, unless a rule left out what the model held,
  // and writing that changes nothing.
  const fs::path copy = fs::path(testing::TempDir()) / "corpus" / path.parent_path().filename() / "project.pbxproj";
  // The copy goes under a folder named after the file's own bundle folder, below the shared
  // temporary folder.
  fs::create_directories(copy.parent_path());
  platform::FilePath(copy.string()).write(written);
  PBXProj reread{platform::FilePath(copy.string())};
  // A file is lossy when any of the three rules that drop content the model read changed its
  // output; then the reread document may differ from the loaded one, but writing it again must
  // still give the same bytes.
  const bool lossy = std::any_of(changedBy.begin(), changedBy.end(), [](const std::string& rule) {
    return rule == kClassesEmptied || rule == kUnlistedBuildFiles || rule == kDanglingPackageLink;
  });
  if (!lossy) {
    EXPECT_TRUE(reread == *proj);
  }
  // Writing the reread document must give exactly the bytes written before.
  EXPECT_EQ(PBXProjEncoder().encode(reread), written);
}

TEST(CorpusProjectTest, RealProjectFilesComeBackByteForByte) {
  // An empty list means there is no corpus, and the test is skipped rather than failed.
  auto projects = corpus::filesNamed("project.pbxproj");
  if (projects.empty()) GTEST_SKIP() << "TESSEL_CORPUS is not set";
  corpus::Tally tally("project files", ruleNames());
  for (const auto& path : projects) {
    const std::string name = corpus::relative(path);
    // Puts the file's path relative to the corpus into every failure message raised while it is
    // checked.
    SCOPED_TRACE(name);
    checkProject(path, name, tally);
  }
  // The tally's counts are printed once, after every file has been checked.
  tally.print();
}

// A small project file in Xcode's layout, for the cases below to edit.
constexpr std::string_view kSmallProject = R"(// !$*UTF8*$!
{
	archiveVersion = 1;
	classes = {
	};
	objectVersion = 56;
	objects = {

/* Begin PBXGroup section */
		0A0000000000000000000004 = {
			isa = PBXGroup;
			children = (
			);
			sourceTree = "<group>";
		};
/* End PBXGroup section */

/* Begin PBXProject section */
		0A0000000000000000000001 /* Project object */ = {
			isa = PBXProject;
			attributes = {
				TargetAttributes = {
				};
			};
			buildConfigurationList = 0A0000000000000000000002 /* Build configuration list for PBXProject "App" */;
			compatibilityVersion = "Xcode 14.0";
			developmentRegion = en;
			hasScannedForEncodings = 0;
			knownRegions = (
				en,
			);
			mainGroup = 0A0000000000000000000004;
			projectDirPath = "";
			projectRoot = "";
			targets = (
			);
		};
/* End PBXProject section */

/* Begin XCBuildConfiguration section */
		0A0000000000000000000003 /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
			};
			name = Debug;
		};
/* End XCBuildConfiguration section */

/* Begin XCConfigurationList section */
		0A0000000000000000000002 /* Build configuration list for PBXProject "App" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				0A0000000000000000000003 /* Debug */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Debug;
		};
/* End XCConfigurationList section */
	};
	rootObject = 0A0000000000000000000001 /* Project object */;
}
)";

// Each rule on a small project file that takes its edge, beside the real ones: the file must be
// written as the rules predict, and the rule (or the refusal) must be what changed it.
TEST(CorpusProjectRuleTest, EachRuleHoldsWhereItsEdgeIsTaken) {
  // Each case is one edited copy of kSmallProject, placed in its own bundle folder, together with
  // the single outcome expected to change it.
  struct Case {
    const char* label;
    std::string bundle;                                     // the folder the file lies in
    std::vector<std::pair<std::string, std::string>> edits;  // texts of the small project replaced
    std::string outcome;                                    // the rule that changes the file, or the refusal
  };
  // Objects are added right after the last section's end line; Printer moves them into their own
  // sections anyway.
  const std::string objects = "/* End XCConfigurationList section */\n";
  auto add = [&](const std::string& text) { return std::pair{objects, objects + text}; };
  // Project keys are added after targets, the last key of the project object.
  const std::string projectKeys = "\t\t\ttargets = (\n\t\t\t);\n";
  auto addToProject = [&](const std::string& text) { return std::pair{projectKeys, projectKeys + text}; };
  // The last piece of this address holds a dot, so the package's name must keep "Templates.swift"
  // whole rather than cut it at the dot.
  const std::string package = R"(
		0A0000000000000000000010 /* XCRemoteSwiftPackageReference "Templates" */ = {
			isa = XCRemoteSwiftPackageReference;
			repositoryURL = "https://example.com/team/Templates.swift";
			requirement = {
				kind = upToNextMajorVersion;
				minimumVersion = 1.0.0;
			};
		};
)";
  // Each case's outcome must be the only rule credited with the change, or the refusal the library
  // gives.
  const std::vector<Case> cases = {
      {"remote package whose name holds a dot", "App.xcodeproj",
       {add(package), addToProject("\t\t\tpackageReferences = (\n\t\t\t\t0A0000000000000000000010 /* "
                                   "XCRemoteSwiftPackageReference \"Templates\" */,\n\t\t\t);\n")},
       "a remote package is commented with the name its repository address gives"},
      {"remote package whose address ends in .git and a slash", "App.xcodeproj",
       {add(R"(
		0A0000000000000000000010 /* XCRemoteSwiftPackageReference "Kit.git" */ = {
			isa = XCRemoteSwiftPackageReference;
			repositoryURL = "https://example.com/Kit.git/";
		};
)")},
       "a remote package is commented with the name its repository address gives"},
      {"product whose package link names no remote package", "App.xcodeproj",
       {add(R"(
		0A0000000000000000000011 /* Kit */ = {
			isa = XCSwiftPackageProductDependency;
			package = 0A0000000000000000000099 /* XCRemoteSwiftPackageReference "Kit" */;
			productName = Kit;
		};
)")},
       kDanglingPackageLink},
      {"plugin product", "App.xcodeproj",
       {add(R"(
		0A0000000000000000000011 /* plugin:Lint */ = {
			isa = XCSwiftPackageProductDependency;
			productName = Lint;
		};
)")},
       "a package product is named by its productName in comments (plugin:<name>)"},
      {"bundle name with dots", "My.App.xcodeproj", {},
       "the project's configuration list is commented with the bundle's name"},
      {"bundle name starting with a dot", ".App.xcodeproj", {{"\"App\"", "\"\""}},
       "the project's configuration list is commented with the bundle's name"},
      {"project without attributes", "App.xcodeproj",
       {{"\t\t\tattributes = {\n\t\t\t\tTargetAttributes = {\n\t\t\t\t};\n\t\t\t};\n", ""}},
       "an empty TargetAttributes table is written when the file has none"},
      {"project without hasScannedForEncodings", "App.xcodeproj", {{"\t\t\thasScannedForEncodings = 0;\n", ""}},
       "the project object writes its keys in the model's form"},
      {"classes that are not empty", "App.xcodeproj", {{"classes = {\n", "classes = {\n\t\tA = B;\n"}},
       "the classes table is written empty"},
      {"key the model does not hold", "App.xcodeproj", {{"\t\t\tsourceTree = \"<group>\";\n",
                                                         "\t\t\tsourceTree = \"<group>\";\n\t\t\tunknownKey = 1;\n"}},
       "keys the model does not hold are left out"},
      {"text quoted without need", "App.xcodeproj", {{"developmentRegion = en;", "developmentRegion = \"en\";"}},
       "texts are written bare or quoted by the library's rule"},
      {"build file no phase lists", "App.xcodeproj",
       {add("\t\t0A0000000000000000000012 /* a.swift in Sources */ = {isa = PBXBuildFile; };\n")},
       "build files that no phase lists are left out"},
      // Xcode comments such a build file "BuildFile in Resources"; the rule gives "(null)".
      {"build file with neither file nor product", "App.xcodeproj",
       {add(R"(
		0A0000000000000000000012 /* BuildFile in Resources */ = {isa = PBXBuildFile; };
		0A0000000000000000000019 /* Resources */ = {
			isa = PBXResourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
				0A0000000000000000000012 /* BuildFile in Resources */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
)")},
       kUnnamedBuildFiles},
      {"build file whose file reference names nothing, in a named copy-files phase", "App.xcodeproj",
       {add(R"(
		0A0000000000000000000012 /* a.txt in Embed */ = {isa = PBXBuildFile; fileRef = 0A0000000000000000000098 /* a.txt */; };
		0A0000000000000000000019 /* Embed */ = {
			isa = PBXCopyFilesBuildPhase;
			buildActionMask = 2147483647;
			dstPath = "";
			dstSubfolderSpec = 7;
			files = (
				0A0000000000000000000012 /* a.txt in Embed */,
			);
			name = Embed;
			runOnlyForDeploymentPostprocessing = 0;
		};
)")},
       kUnnamedBuildFiles},
      {"run-script phase without its path lists", "App.xcodeproj",
       {add(R"(
		0A0000000000000000000014 /* ShellScript */ = {
			isa = PBXShellScriptBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 0;
			shellPath = /bin/sh;
			shellScript = "true\n";
		};
)")},
       "a run-script phase always writes inputPaths and outputPaths"},
      {"native target without build rules", "App.xcodeproj",
       {add(R"(
		0A0000000000000000000015 /* Tool */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = 0A0000000000000000000018 /* Build configuration list for PBXNativeTarget "Tool" */;
			buildPhases = (
			);
			dependencies = (
			);
			name = Tool;
			productName = Tool;
			productType = "com.apple.product-type.tool";
		};
		0A0000000000000000000018 /* Build configuration list for PBXNativeTarget "Tool" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				0A0000000000000000000003 /* Debug */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Debug;
		};
)")},
       "targets write their phase, rule and dependency lists in the model's form"},
      {"target with an empty package product list", "App.xcodeproj",
       {add(R"(
		0A0000000000000000000015 /* All */ = {
			isa = PBXAggregateTarget;
			buildConfigurationList = 0A0000000000000000000018 /* Build configuration list for PBXAggregateTarget "All" */;
			buildPhases = (
			);
			dependencies = (
			);
			name = All;
			packageProductDependencies = (
			);
			productName = All;
		};
		0A0000000000000000000018 /* Build configuration list for PBXAggregateTarget "All" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				0A0000000000000000000003 /* Debug */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Debug;
		};
)")},
       "an empty packageProductDependencies list is not written"},
      {"reference proxy under another comment", "App.xcodeproj",
       {add(R"(
		0A0000000000000000000016 /* PBXContainerItemProxy */ = {
			isa = PBXContainerItemProxy;
			containerPortal = 0A0000000000000000000001 /* Other.xcodeproj */;
			proxyType = 2;
			remoteGlobalIDString = 0A0000000000000000000099;
			remoteInfo = X;
		};
		0A0000000000000000000017 /* X */ = {
			isa = PBXReferenceProxy;
			fileType = archive.ar;
			path = libX.a;
			remoteRef = 0A0000000000000000000016 /* PBXContainerItemProxy */;
			sourceTree = BUILT_PRODUCTS_DIR;
		};
)")},
       "a reference proxy's entry is commented with its path"},
      {"container portal under another comment", "App.xcodeproj",
       {add(R"(
		0A0000000000000000000016 /* PBXContainerItemProxy */ = {
			isa = PBXContainerItemProxy;
			containerPortal = 0A0000000000000000000001 /* Other.xcodeproj */;
			proxyType = 1;
			remoteGlobalIDString = 0A0000000000000000000099;
			remoteInfo = X;
		};
)")},
       "a container portal is commented with its file's name, else Project object"},
      {"object kind the library does not model", "App.xcodeproj",
       {add("\t\t0A0000000000000000000013 = {\n\t\t\tisa = PBXFileSystemSynchronizedRootGroup;\n\t\t};\n")},
       "an object kind the library does not model"},
      {"project object without compatibilityVersion", "App.xcodeproj",
       {{"\t\t\tcompatibilityVersion = \"Xcode 14.0\";\n", ""}}, "a project object without compatibilityVersion"},
  };
  // One scratch folder holds all cases and is removed when the test ends.
  TemporaryFolderPath scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text(kSmallProject);
    for (const auto& [from, to] : c.edits) {
      auto at = text.find(from);
      // An edit whose text is not found stops the whole test, since any later case would check an
      // unedited file.
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    // The label gives each case its own folder, and the bundle folder decides the project name.
    const fs::path path = scratch.path / c.label / c.bundle / "project.pbxproj";
    fs::create_directories(path.parent_path());
    platform::FilePath(path.string()).write(text);
    // A fresh tally per case, so the counts describe this file alone.
    corpus::Tally tally("project files", ruleNames());
    checkProject(path, c.label, tally);
    // Exactly one count must land under the outcome: either the rule is among those that changed
    // the file, or the refusal reason matches.
    EXPECT_EQ(tally.changedBy(c.outcome) + tally.refusedFor(c.outcome), 1u);
  }
}

}  // namespace
}  // namespace tessel
