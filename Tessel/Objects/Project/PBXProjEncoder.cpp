#include "Tessel/Objects/Project/PBXProjEncoder.hpp"

#include <algorithm>
#include <vector>

#include "Platform/Parallel.hpp"
#include "Platform/UnicodeText.hpp"
#include "Tessel/Errors/PBXProjEncoderError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Utils/ReferenceGenerator.hpp"

namespace tessel {

namespace {

// Where the writer is: how many tabs start a line, and whether lines are broken at all.
struct WriterState {
  unsigned indent = 0;
  bool multiline = true;
};

class EntryWriter {
 public:
  EntryWriter(std::string& out, WriterState state) : out_(out), state_(state) {}

  void entry(const CommentedString& key, const PlistValue& value, bool multiline) {
    bool outer = state_.multiline;
    if (outer) tabs();
    state_.multiline = multiline;
    commented(key);
    out_ += " = ";
    this->value(value);
    out_ += ';';
    state_.multiline = outer;
    out_ += outer ? '\n' : ' ';
  }

 private:
  void value(const PlistValue& value) {
    if (auto string = value.string()) {
      commented(*string);
    } else if (auto array = value.array()) {
      this->array(*array);
    } else {
      dictionary(*value.dictionary());
    }
  }

  void dictionary(const PlistValue::Dictionary& entries) {
    open('{');
    for (const auto* pair : sortedKeys(entries)) entry(pair->first, pair->second, state_.multiline);
    close('}');
  }

  void array(const PlistValue::Array& elements) {
    open('(');
    for (const auto& element : elements) {
      if (state_.multiline) tabs();
      value(element);
      out_ += ',';
      out_ += state_.multiline ? '\n' : ' ';
    }
    close(')');
  }

  void open(char c) {
    out_ += c;
    if (state_.multiline) out_ += '\n';
    ++state_.indent;
  }

  void close(char c) {
    --state_.indent;
    if (state_.multiline) tabs();
    out_ += c;
  }

  void tabs() { out_.append(state_.indent, '\t'); }

  void commented(const CommentedString& text) {
    appendValidString(out_, text.string);
    if (text.comment) {
      out_ += " /* ";
      // Comments are written as they are, except that "*/" would end the comment early and
      // corrupt the file: that pair is broken up.
      const std::string& comment = *text.comment;
      std::size_t start = 0;
      for (auto end = comment.find("*/"); end != std::string::npos; end = comment.find("*/", start)) {
        out_.append(comment, start, end - start);
        out_ += "* /";
        start = end + 2;
      }
      out_.append(comment, start);
      out_ += " */";
    }
  }

  // "isa" (without comment) first, then the keys in Unicode order; ties keep the dictionary's order.
  static std::vector<const std::pair<CommentedString, PlistValue>*> sortedKeys(const PlistValue::Dictionary& entries) {
    std::vector<const std::pair<CommentedString, PlistValue>*> sorted;
    sorted.reserve(entries.size());
    for (const auto& entry : entries) sorted.push_back(&entry);
    auto isIsa = [](const CommentedString& key) { return !key.comment && key.string == "isa"; };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto* a, const auto* b) {
      if (isIsa(a->first)) return !isIsa(b->first);
      if (isIsa(b->first)) return false;
      return platform::unicodeLess(a->first.string, b->first.string);
    });
    return sorted;
  }

  std::string& out_;
  WriterState state_;
};

struct Section {
  std::string_view name;
  StoreTable table;
  // Build files and file references take one line each and follow the file-list order.
  bool oneLine = false;
};

// Alphabetical by name, as Xcode writes them. The build-file section is written from the pairs of
// build files and their phases, not from the table itself.
constexpr Section kSections[] = {
    {"PBXAggregateTarget", StoreTable::aggregateTargets},
    {"PBXBuildFile", StoreTable::buildFiles, true},
    {"PBXBuildRule", StoreTable::buildRules},
    {"PBXContainerItemProxy", StoreTable::containerItemProxies},
    {"PBXCopyFilesBuildPhase", StoreTable::copyFilesBuildPhases},
    {"PBXFileReference", StoreTable::fileReferences, true},
    {"PBXFrameworksBuildPhase", StoreTable::frameworksBuildPhases},
    {"PBXGroup", StoreTable::groups},
    {"PBXHeadersBuildPhase", StoreTable::headersBuildPhases},
    {"PBXLegacyTarget", StoreTable::legacyTargets},
    {"PBXNativeTarget", StoreTable::nativeTargets},
    {"PBXProject", StoreTable::projects},
    {"PBXReferenceProxy", StoreTable::referenceProxies},
    {"PBXResourcesBuildPhase", StoreTable::resourcesBuildPhases},
    {"PBXRezBuildPhase", StoreTable::carbonResourcesBuildPhases},
    {"PBXShellScriptBuildPhase", StoreTable::shellScriptBuildPhases},
    {"PBXSourcesBuildPhase", StoreTable::sourcesBuildPhases},
    {"PBXTargetDependency", StoreTable::targetDependencies},
    {"PBXVariantGroup", StoreTable::variantGroups},
    {"XCBuildConfiguration", StoreTable::buildConfigurations},
    {"XCConfigurationList", StoreTable::configurationLists},
    {"XCRemoteSwiftPackageReference", StoreTable::remoteSwiftPackageReferences},
    {"XCSwiftPackageProductDependency", StoreTable::swiftPackageProductDependencies},
    {"XCVersionGroup", StoreTable::versionGroups},
};

using Entry = std::pair<CommentedString, PlistValue>;

// The entries of one section, in the section's order; obtained on the calling thread.
std::vector<Entry> sectionEntries(const PBXProj& proj, const Section& section, const PBXOutputSettings& settings) {
  std::vector<Entry> entries;
  const bool byFilename = settings.projFileListOrder == PBXFileOrder::byFilename;
  if (section.table == StoreTable::buildFiles) {
    auto pairs = proj.objects()->buildPhaseFile();
    std::vector<const PBXBuildPhaseFile*> ordered;
    ordered.reserve(pairs.size());
    for (const auto& [identifier, pair] : pairs) ordered.push_back(&pair);
    if (byFilename) {
      std::stable_sort(ordered.begin(), ordered.end(),
                       [](const auto* a, const auto* b) { return sortUsingNames(*a->buildFile, *b->buildFile); });
    }
    entries.reserve(ordered.size());
    for (const auto* pair : ordered) entries.push_back(pair->plistKeyAndValue(proj, pair->buildFile->uuid()));
    return entries;
  }
  auto table = proj.objects()->table(section.table);
  std::vector<PBXObject*> ordered;
  ordered.reserve(table->size());
  for (const auto& [identifier, object] : *table) ordered.push_back(object.get());
  if (byFilename && section.table == StoreTable::fileReferences) {
    std::stable_sort(ordered.begin(), ordered.end(), [](const PBXObject* a, const PBXObject* b) {
      return sortUsingNames(static_cast<const PBXFileElement&>(*a), static_cast<const PBXFileElement&>(*b));
    });
  }
  entries.reserve(ordered.size());
  for (const PBXObject* object : ordered) {
    entries.push_back(dynamic_cast<const PlistSerializable&>(*object).plistKeyAndValue(proj, object->uuid()));
  }
  return entries;
}

// Re-sorts the build files of the phases whose kinds are sorted (never run-script or Rez phases).
void sortBuildPhases(const PBXProj& proj) {
  for (auto table : {StoreTable::copyFilesBuildPhases, StoreTable::frameworksBuildPhases,
                     StoreTable::headersBuildPhases, StoreTable::resourcesBuildPhases,
                     StoreTable::sourcesBuildPhases}) {
    for (const auto& phase : proj.objects()->view<PBXBuildPhase>(table).objects()) {
      auto files = phase->files();
      if (!files) continue;
      std::stable_sort(files->begin(), files->end(), [](const auto& a, const auto& b) { return sortUsingNames(*a, *b); });
      phase->setFiles(files);
    }
  }
}

void sortGroups(const PBXProj& proj, PBXNavigatorFileOrder order) {
  bool (*less)(const PBXFileElement&, const PBXFileElement&) = &sortGroupsFirst;
  if (order == PBXNavigatorFileOrder::byFilename) less = &sortUsingNames;
  for (const auto& group : proj.objects()->groups().objects()) {
    auto children = group->children();
    std::stable_sort(children.begin(), children.end(), [&](const auto& a, const auto& b) { return less(*a, *b); });
    group->setChildren(children);
  }
}

void writeSection(std::string& out, std::string_view name, const std::vector<Entry>& entries, bool oneLine) {
  if (entries.empty()) return;
  out += "\n/* Begin ";
  out += name;
  out += " section */\n";
  // Entries render on several threads into their own texts, joined in order: the output is the
  // same with any number of threads.
  std::vector<std::string> rendered(entries.size());
  platform::parallelFor(
      entries.size(),
      [&](std::size_t index) {
        EntryWriter(rendered[index], WriterState{2, true}).entry(entries[index].first, entries[index].second, !oneLine);
      },
      64);
  std::size_t size = out.size();
  for (const auto& text : rendered) size += text.size();
  out.reserve(size + 64);
  for (const auto& text : rendered) out += text;
  out += "/* End ";
  out += name;
  out += " section */\n";
}

}  // namespace

std::string PBXProjEncoder::encode(PBXProj& proj) const {
  ReferenceGenerator(outputSettings_).generateReferences(proj);
  if (!proj.rootObjectReference) throw PBXProjEncoderError::emptyProjectReference();
  if (outputSettings_.projBuildPhaseFileOrder == PBXBuildPhaseFileOrder::byFilename) sortBuildPhases(proj);
  if (outputSettings_.projNavigatorFileOrder != PBXNavigatorFileOrder::unsorted) {
    sortGroups(proj, outputSettings_.projNavigatorFileOrder);
  }

  // A section's entries are obtained on this thread, then rendered, one section at a time so that
  // only one section's value trees are held at once. A failing object ends the encode with no text.
  std::size_t objectCount = 0;
  for (const auto& section : kSections) objectCount += proj.objects()->table(section.table)->size();
  std::string out;
  out.reserve(objectCount * 160 + 512);
  out += "// !$*UTF8*$!\n{\n";
  EntryWriter top(out, WriterState{1, true});
  top.entry("archiveVersion", std::to_string(proj.archiveVersion), true);
  top.entry("classes", PlistValue::makeDictionary({}), true);
  top.entry("objectVersion", std::to_string(proj.objectVersion), true);
  out += "\tobjects = {\n";
  for (const auto& section : kSections) {
    writeSection(out, section.name, sectionEntries(proj, section, outputSettings_), section.oneLine);
  }
  out += "\t};\n";
  top.entry("rootObject", CommentedString(proj.rootObjectReference->value(), "Project object"), true);
  out += "}\n";
  return out;
}

void renderEntry(std::string& out, const CommentedString& key, const PlistValue& value, bool multiline,
                 unsigned indent) {
  EntryWriter(out, WriterState{indent, true}).entry(key, value, multiline);
}

}  // namespace tessel
