/*
 * Builds the text of a synthetic project file that is at least as large as the requested size.
 * Generator draws identifiers from a counter, adds whole targets until the running byte count
 * reaches the request, then adds the project-level objects and renders the result. Each object is
 * formatted at once, either as a single line or through a MultiLine block, and is stored as an
 * (identifier, line) pair under its class name. Rendering sorts each class's pairs by identifier
 * and writes the classes in map order. bytes_ counts only object lines, and it is the value that
 * ends the target loop.
 */
#include "bench/SyntheticProject.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {
namespace {

// This is an upper bound. Each target gets at least four files, and gets more only while the size
// is still short, so the last target is usually smaller.
constexpr std::size_t kFilesPerTarget = 60;

// An object written over several lines, in Xcode's indentation: "isa" first, then the keys in the
// order they are added (callers add them sorted, as Xcode does).
class MultiLine {
 public:
  // The indentation fits an entry of the objects dictionary: keys sit at three tabs, and finish
  // closes the brace at two.
  explicit MultiLine(std::string_view isa) { text_.append("{\n\t\t\tisa = ").append(isa).append(";\n"); }

  MultiLine& set(std::string_view key, std::string_view value) {
    text_.append("\t\t\t").append(key).append(" = ").append(value).append(";\n");
    return *this;
  }

  MultiLine& list(std::string_view key, const std::vector<std::string>& items) {
    text_.append("\t\t\t").append(key).append(" = (\n");
    // Every item, the last one included, is followed by a comma; an empty list is written as the
    // key followed by an open and a close parenthesis on separate lines.
    for (const auto& item : items) text_.append("\t\t\t\t").append(item).append(",\n");
    text_.append("\t\t\t);\n");
    return *this;
  }

  // A dictionary of texts and lists of texts, one level deeper (build settings).
  MultiLine& settings(std::string_view key, const std::vector<std::pair<std::string, std::string>>& entries) {
    text_.append("\t\t\t").append(key).append(" = {\n");
    // Values go in verbatim, so a list-valued setting must carry its own deeper indentation, as
    // the lists given for LD_RUNPATH_SEARCH_PATHS and GCC_PREPROCESSOR_DEFINITIONS do.
    for (const auto& [name, value] : entries) text_.append("\t\t\t\t").append(name).append(" = ").append(value).append(";\n");
    text_.append("\t\t\t};\n");
    return *this;
  }

  // Raw lines that the caller indents itself (nested dictionaries of the project's attributes).
  MultiLine& raw(std::string_view lines) {
    text_.append(lines);
    return *this;
  }

  // The text is moved out, so the object must not be used after finish. The result ends in a
  // newline, which tells add not to append another.
  std::string finish() { return std::move(text_.append("\t\t};\n")); }

 private:
  std::string text_;
};

class Generator {
 public:
  // The four project-level identifiers are drawn first, so targets can refer to the project object
  // and its groups before those objects are added.
  std::string run(std::size_t targetBytes) {
    projectId_ = newId();
    mainGroupId_ = newId();
    productsGroupId_ = newId();
    projectListId_ = newId();
    // The do-while adds at least one target: with targetBytes 0, a single target of four files is
    // still produced.
    do addTarget(targetBytes); while (bytes_ < targetBytes);
    addProjectObjects();
    return render();
  }

 private:
  struct Target {
    // A target keeps the identifiers that later objects need: dependents use the first target's id
    // and productId, and the project's targets list and attributes use every id.
    std::string id, name, productId, listId;
  };

  std::string newId() {
    // An odd multiplier makes the first eight digits a bijection of the counter, so identifiers are
    // unique and spread over the sections like Xcode's, while the rest stays fixed per project.
    char text[25];
    // The last sixteen digits are constant, so every identifier is 24 uppercase hex characters.
    // The multiplication wraps modulo 2^32, so identifiers stay distinct for up to 2^32 draws.
    std::snprintf(text, sizeof text, "%08X%08X%08X", static_cast<unsigned>(counter_++ * 2654435761u), 0x2B41C0E5u,
                  0x00D3A7F1u);
    return text;
  }

  static std::string ref(const std::string& id, std::string_view comment) {
    // This is the identifier followed by a comment form, used wherever one object names another.
    return id + " /* " + std::string(comment) + " */";
  }

  void add(const std::string& isa, const std::string& id, std::string_view comment, const std::string& body) {
    std::string line = "\t\t" + id;
    // An empty comment leaves the line without one; the main group is added this way.
    if (!comment.empty()) line.append(" /* ").append(comment).append(" */");
    line.append(" = ").append(body);
    if (body.back() != '\n') line += '\n';
    // Only object lines are counted. The header, the section markers and the closing lines are not
    // counted, so the final text is somewhat larger than bytes_.
    bytes_ += line.size();
    sections_[isa].emplace_back(id, std::move(line));
  }

  // One build file for a file reference in a phase; returns its reference text for the phase's list.
  std::string addBuildFile(const std::string& fileId, const std::string& fileName, std::string_view phase) {
    const std::string id = newId();
    const std::string comment = fileName + " in " + std::string(phase);
    // Build files are one-line objects that point back at their file reference. The returned
    // reference carries the "name in phase" comment that the phase's files list shows.
    add("PBXBuildFile", id, comment, "{isa = PBXBuildFile; fileRef = " + ref(fileId, fileName) + "; };");
    return ref(id, comment);
  }

  std::string addConfiguration(std::string_view name, const std::vector<std::pair<std::string, std::string>>& settings) {
    const std::string id = newId();
    add("XCBuildConfiguration", id, name,
        MultiLine("XCBuildConfiguration").settings("buildSettings", settings).set("name", name).finish());
    return ref(id, name);
  }

  void addConfigurationList(const std::string& id, const std::string& owner,
                            const std::vector<std::pair<std::string, std::string>>& debug,
                            const std::vector<std::pair<std::string, std::string>>& release) {
    // Both configurations are added before their list, and the list names them in the order Debug,
    // then Release.
    const std::vector<std::string> configurations = {addConfiguration("Debug", debug), addConfiguration("Release", release)};
    add("XCConfigurationList", id, "Build configuration list for " + owner,
        MultiLine("XCConfigurationList")
            .list("buildConfigurations", configurations)
            .set("defaultConfigurationIsVisible", "0")
            .set("defaultConfigurationName", "Release")
            .finish());
  }

  void addTarget(std::size_t targetBytes) {
    const std::size_t index = targets_.size();
    // The name comes from the target's position, so targets are called Module0, Module1 and so on
    // in the order they are added.
    Target target{newId(), "Module" + std::to_string(index), newId(), newId()};
    const std::string groupId = newId(), sourcesId = newId(), frameworksId = newId(), resourcesId = newId();

    std::vector<std::string> children, sources, resources, frameworks;
    // The first four files are always added; after that the loop adds files only while the size is
    // short, and stops at 60. For example, a target begun just below the request gets exactly four
    // files.
    for (std::size_t i = 0; i < kFilesPerTarget && (i < 4 || bytes_ < targetBytes); ++i) {
      const std::string fileId = newId();
      std::string name;
      std::string type;
      // Per cycle of six files, positions 0 to 3 are Swift sources, position 4 is a header and
      // position 5 is a storyboard. The first four files are therefore all sources.
      switch (i % 6) {
        case 4: name = "Feature" + std::to_string(i) + ".h", type = "sourcecode.c.h"; break;
        case 5: name = "Screen" + std::to_string(i) + ".storyboard", type = "file.storyboard"; break;
        default: name = target.name + "Component" + std::to_string(i) + ".swift", type = "sourcecode.swift";
      }
      add("PBXFileReference", fileId, name,
          "{isa = PBXFileReference; lastKnownFileType = " + type + "; path = " + name + "; sourceTree = \"<group>\"; };");
      children.push_back(ref(fileId, name));
      // Headers get no build file; they appear only in the target's group.
      if (i % 6 == 5) resources.push_back(addBuildFile(fileId, name, "Resources"));
      else if (i % 6 != 4) sources.push_back(addBuildFile(fileId, name, "Sources"));
    }

    const std::string product = target.name + ".framework";
    add("PBXFileReference", target.productId, product,
        "{isa = PBXFileReference; explicitFileType = wrapper.framework; includeInIndex = 0; path = " + product +
            "; sourceTree = BUILT_PRODUCTS_DIR; };");
    add("PBXGroup", groupId, target.name,
        MultiLine("PBXGroup").list("children", children).set("path", target.name).set("sourceTree", "\"<group>\"").finish());

    std::vector<std::string> dependencies;
    // Every target after the first links the first target's framework and depends on it through a
    // container proxy on the project object. The first target's Frameworks phase and its
    // dependencies stay empty.
    if (index > 0) {
      const Target& first = targets_.front();
      frameworks.push_back(addBuildFile(first.productId, first.name + ".framework", "Frameworks"));
      const std::string proxyId = newId(), dependencyId = newId();
      add("PBXContainerItemProxy", proxyId, "PBXContainerItemProxy",
          MultiLine("PBXContainerItemProxy")
              .set("containerPortal", ref(projectId_, "Project object"))
              .set("proxyType", "1")
              .set("remoteGlobalIDString", first.id)
              .set("remoteInfo", first.name)
              .finish());
      add("PBXTargetDependency", dependencyId, "PBXTargetDependency",
          MultiLine("PBXTargetDependency")
              .set("target", ref(first.id, first.name))
              .set("targetProxy", ref(proxyId, "PBXContainerItemProxy"))
              .finish());
      dependencies.push_back(ref(dependencyId, "PBXTargetDependency"));
    }

    // All three phases are added even when empty; for example, a four-file target has an empty
    // Resources list.
    addPhase("PBXSourcesBuildPhase", sourcesId, "Sources", sources);
    addPhase("PBXFrameworksBuildPhase", frameworksId, "Frameworks", frameworks);
    addPhase("PBXResourcesBuildPhase", resourcesId, "Resources", resources);

    const std::string owner = "PBXNativeTarget \"" + target.name + "\"";
    const std::string identifier = "\"com.example." + target.name + "\"";
    auto settings = [&](bool debug) {
      // Keys are listed in sorted order. Debug and Release differ only in
      // SWIFT_ACTIVE_COMPILATION_CONDITIONS, which is an empty quoted text in Release.
      return std::vector<std::pair<std::string, std::string>>{
          {"CODE_SIGN_STYLE", "Automatic"},
          {"CURRENT_PROJECT_VERSION", "1"},
          {"DEFINES_MODULE", "YES"},
          {"DYLIB_COMPATIBILITY_VERSION", "1"},
          {"DYLIB_CURRENT_VERSION", "1"},
          {"DYLIB_INSTALL_NAME_BASE", "\"@rpath\""},
          {"GENERATE_INFOPLIST_FILE", "YES"},
          {"INSTALL_PATH", "\"$(LOCAL_LIBRARY_DIR)/Frameworks\""},
          {"LD_RUNPATH_SEARCH_PATHS", "(\n\t\t\t\t\t\"$(inherited)\",\n\t\t\t\t\t\"@executable_path/Frameworks\",\n\t\t\t\t\t\"@loader_path/Frameworks\",\n\t\t\t\t)"},
          {"MARKETING_VERSION", "1.0"},
          {"PRODUCT_BUNDLE_IDENTIFIER", identifier},
          {"PRODUCT_NAME", "\"$(TARGET_NAME:c99extidentifier)\""},
          {"SKIP_INSTALL", "YES"},
          {"SWIFT_ACTIVE_COMPILATION_CONDITIONS", debug ? "DEBUG" : "\"\""},
          {"SWIFT_EMIT_LOC_STRINGS", "YES"},
          {"SWIFT_VERSION", "5.0"},
          {"TARGETED_DEVICE_FAMILY", "\"1,2\""},
      };
    };
    addConfigurationList(target.listId, owner, settings(true), settings(false));

    // The target is added after its phases and configuration list, but identifier sorting at
    // render time decides where it lands.
    add("PBXNativeTarget", target.id, target.name,
        MultiLine("PBXNativeTarget")
            .set("buildConfigurationList", ref(target.listId, "Build configuration list for " + owner))
            .list("buildPhases", {ref(sourcesId, "Sources"), ref(frameworksId, "Frameworks"), ref(resourcesId, "Resources")})
            .list("buildRules", {})
            .list("dependencies", dependencies)
            .set("name", target.name)
            .set("productName", target.name)
            .set("productReference", ref(target.productId, product))
            .set("productType", "\"com.apple.product-type.framework\"")
            .finish());
    // The group and product references are kept in target order for the main group and the
    // Products group.
    groups_.push_back(ref(groupId, target.name));
    products_.push_back(ref(target.productId, product));
    targets_.push_back(std::move(target));
  }

  void addPhase(const std::string& isa, const std::string& id, std::string_view name, const std::vector<std::string>& files) {
    add(isa, id, name,
        MultiLine(isa)
            .set("buildActionMask", "2147483647")
            .list("files", files)
            .set("runOnlyForDeploymentPostprocessing", "0")
            .finish());
  }

  void addProjectObjects() {
    // This runs after the last target, so the main group, the Products group and the targets list
    // include every target, with the Products group last among the main group's children.
    std::vector<std::string> mainChildren = groups_;
    mainChildren.push_back(ref(productsGroupId_, "Products"));
    // The main group has no comment, so its line shows the bare identifier, and mainGroup below
    // names it without a comment as well.
    add("PBXGroup", mainGroupId_, "", MultiLine("PBXGroup").list("children", mainChildren).set("sourceTree", "\"<group>\"").finish());
    add("PBXGroup", productsGroupId_, "Products",
        MultiLine("PBXGroup").list("children", products_).set("name", "Products").set("sourceTree", "\"<group>\"").finish());

    auto settings = [](bool debug) {
      std::vector<std::pair<std::string, std::string>> entries = {
          {"ALWAYS_SEARCH_USER_PATHS", "NO"},
          {"CLANG_ANALYZER_NONNULL", "YES"},
          {"CLANG_CXX_LANGUAGE_STANDARD", "\"gnu++20\""},
          {"CLANG_ENABLE_MODULES", "YES"},
          {"CLANG_ENABLE_OBJC_ARC", "YES"},
          {"CLANG_WARN_DOCUMENTATION_COMMENTS", "YES"},
          {"COPY_PHASE_STRIP", "NO"},
          {"DEBUG_INFORMATION_FORMAT", debug ? "dwarf" : "\"dwarf-with-dsym\""},
          {"ENABLE_STRICT_OBJC_MSGSEND", "YES"},
          {"GCC_C_LANGUAGE_STANDARD", "gnu17"},
          {"GCC_OPTIMIZATION_LEVEL", debug ? "0" : "s"},
          {"IPHONEOS_DEPLOYMENT_TARGET", "16.0"},
          {"SDKROOT", "iphoneos"},
          {"SWIFT_OPTIMIZATION_LEVEL", debug ? "\"-Onone\"" : "\"-O\""},
      };
      if (debug) {
        // Index 11 places the entry after GCC_OPTIMIZATION_LEVEL and before
        // IPHONEOS_DEPLOYMENT_TARGET, which keeps the keys sorted. Release has no such entry.
        entries.insert(entries.begin() + 11, {"GCC_PREPROCESSOR_DEFINITIONS", "(\n\t\t\t\t\t\"DEBUG=1\",\n\t\t\t\t\t\"$(inherited)\",\n\t\t\t\t)"});
      }
      return entries;
    };
    addConfigurationList(projectListId_, "PBXProject \"Synthetic\"", settings(true), settings(false));

    // These are raw lines at three tabs, so the nested TargetAttributes entries are indented by
    // hand two and three levels deeper.
    std::string attributes =
        "\t\t\tattributes = {\n\t\t\t\tBuildIndependentTargetsInParallel = 1;\n\t\t\t\tLastSwiftUpdateCheck = 1500;\n"
        "\t\t\t\tLastUpgradeCheck = 1500;\n\t\t\t\tTargetAttributes = {\n";
    std::vector<std::string> targetRefs, attributeKeys;
    for (const auto& target : targets_) {
      targetRefs.push_back(ref(target.id, target.name));
      attributeKeys.push_back(target.id);
    }
    std::sort(attributeKeys.begin(), attributeKeys.end());  // dictionary keys are written sorted
    for (const auto& id : attributeKeys) {
      attributes += "\t\t\t\t\t" + id + " = {\n\t\t\t\t\t\tCreatedOnToolsVersion = 15.0;\n\t\t\t\t\t};\n";
    }
    attributes += "\t\t\t\t};\n\t\t\t};\n";
    // After the raw attributes, the keys are added in sorted order, which keeps the object sorted
    // as callers of MultiLine must.
    add("PBXProject", projectId_, "Project object",
        MultiLine("PBXProject")
            .raw(attributes)
            .set("buildConfigurationList", ref(projectListId_, "Build configuration list for PBXProject \"Synthetic\""))
            .set("compatibilityVersion", "\"Xcode 14.0\"")
            .set("developmentRegion", "en")
            .set("hasScannedForEncodings", "0")
            .list("knownRegions", {"en", "Base"})
            .set("mainGroup", mainGroupId_)
            .set("productRefGroup", ref(productsGroupId_, "Products"))
            .set("projectDirPath", "\"\"")
            .set("projectRoot", "\"\"")
            .list("targets", targetRefs)
            .finish());
  }

  std::string render() {
    std::string out = "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tclasses = {\n\t};\n\tobjectVersion = 56;\n\tobjects = {\n";
    // Reserving bytes_ plus a margin covers the object lines; the headers and markers that bytes_
    // leaves out take only a few bytes per section.
    out.reserve(bytes_ + 4096);
    for (auto& [isa, entries] : sections_) {  // a std::map: sections ordered by class name
      // Identifiers are unique, so pairs sort by identifier alone. Because the leading digits come
      // from the multiplied counter, the entries do not follow creation order.
      std::sort(entries.begin(), entries.end());
      out.append("\n/* Begin ").append(isa).append(" section */\n");
      for (const auto& entry : entries) out += entry.second;
      out.append("/* End ").append(isa).append(" section */\n");
    }
    // The root object always exists, since run adds the project object before rendering.
    out.append("\t};\n\trootObject = ").append(ref(projectId_, "Project object")).append(";\n}\n");
    return out;
  }

  std::uint32_t counter_ = 1;
  std::size_t bytes_ = 0;
  std::string projectId_, mainGroupId_, productsGroupId_, projectListId_;
  std::vector<Target> targets_;
  std::vector<std::string> groups_, products_;
  // Maps each class name to its entries as (identifier, line) pairs; iterating a std::map yields
  // the class names in sorted order.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections_;
};

}  // namespace

// A fresh Generator per call starts the counter and all sections anew, so equal sizes give
// identical text.
std::string syntheticProject(std::size_t targetBytes) { return Generator().run(targetBytes); }

}  // namespace bench
