#include "Tessel/Utils/ReferenceGenerator.hpp"

#include <cctype>

#include "Tessel/Extensions/MD5.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildRule.hpp"
#include "Tessel/Objects/BuildPhase/PBXCopyFilesBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXShellScriptBuildPhase.hpp"
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Files/PBXContainerItemProxy.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Files/PBXReferenceProxy.hpp"
#include "Tessel/Objects/Packages/XCRemoteSwiftPackageReference.hpp"
#include "Tessel/Objects/Packages/XCSwiftPackageProductDependency.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Targets/PBXTarget.hpp"
#include "Tessel/Objects/Targets/PBXTargetDependency.hpp"
#include "Tessel/Project/Xcode.hpp"

namespace tessel {

namespace {

using Identifiers = std::vector<std::string>;

Identifiers plus(Identifiers identifiers, std::string component) {
  identifiers.push_back(std::move(component));
  return identifiers;
}

Identifiers plus(Identifiers identifiers, const std::optional<std::string>& component) {
  if (component) identifiers.push_back(*component);
  return identifiers;
}

// A file element's name, else its path; none when it has neither.
std::optional<std::string> nameOrPath(const PBXFileElement& element) { return element.name ? element.name : element.path; }

// The component a build phase adds to its target's path.
std::optional<std::string> phaseName(const PBXBuildPhase& phase) {
  switch (phase.kind()) {
    case ObjectKind::PBXSourcesBuildPhase: return "Sources";
    case ObjectKind::PBXFrameworksBuildPhase: return "Frameworks";
    case ObjectKind::PBXResourcesBuildPhase: return "Resources";
    case ObjectKind::PBXCopyFilesBuildPhase:
      return static_cast<const PBXCopyFilesBuildPhase&>(phase).name.value_or("CopyFiles");
    case ObjectKind::PBXShellScriptBuildPhase:
      return static_cast<const PBXShellScriptBuildPhase&>(phase).name.value_or("ShellScript");
    case ObjectKind::PBXHeadersBuildPhase: return "Headers";
    case ObjectKind::PBXRezBuildPhase: return "Rez";
    default: return std::nullopt;
  }
}

bool isGroup(ObjectKind kind) {
  return kind == ObjectKind::PBXGroup || kind == ObjectKind::PBXVariantGroup || kind == ObjectKind::XCVersionGroup;
}

}  // namespace

std::string ReferenceGenerator::acronym(std::string_view typeName) {
  std::string name(typeName);
  for (std::string_view prefix : {"PBX", "XC"}) {
    for (auto at = name.find(prefix); at != std::string::npos; at = name.find(prefix)) name.erase(at, prefix.size());
  }
  std::string capitals;
  for (char c : name) {
    if (std::isupper(static_cast<unsigned char>(c))) capitals += c;
  }
  return capitals;
}

std::string ReferenceGenerator::candidate(std::string_view typeName, const Identifiers& identifiers,
                                          unsigned counter) const {
  std::string joined(typeName);
  for (const auto& identifier : identifiers) {
    joined += '-';
    joined += identifier;
  }
  auto upper = [](std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  std::string prefix = acronym(typeName);
  if (outputSettings_.projReferenceFormat == PBXReferenceFormat::xcode) {
    return upper(md5(prefix + "_" + joined + "_" + std::to_string(counter))).substr(0, 24);
  }
  std::string result = prefix + "_" + upper(md5(joined));
  if (counter >= 2) result += "_" + std::to_string(counter);
  return result;
}

template <class T>
std::shared_ptr<T> ReferenceGenerator::follow(const ReferencePtr& reference) {
  if (!reference) return nullptr;
  // An identifier read from the file is taken even when it names nothing in the store, so that no
  // new object can be given it.
  if (!reference->isTemporary()) references_.insert(reference->value());
  return reference->getObject<T>();
}

void ReferenceGenerator::generateReferences(PBXProj& proj) {
  if (!proj.rootObjectReference) return;
  auto project = proj.rootObjectReference->getThrowingObject<PBXProject>();
  // Nothing new in the store: there is nothing to name.
  bool anyTemporary = false;
  proj.forEach([&](PBXObject& object) { anyTemporary = anyTemporary || object.reference()->isTemporary(); });
  if (!anyTemporary) return;
  references_.clear();
  generated_.clear();
  proj.forEach([&](PBXObject& object) {
    if (!object.reference()->isTemporary()) references_.insert(object.uuid());
  });
  gathering_ = true;
  projectAndTargets(*project, Identifiers{project->name});
  gathering_ = false;
  projectAndTargets(*project, Identifiers{project->name});
}

void ReferenceGenerator::projectAndTargets(PBXProject& project, const Identifiers& root) {
  fix(project, root);
  if (project.packageReferences) {
    for (const auto& reference : *project.packageReferences) {
      if (auto package = follow<XCRemoteSwiftPackageReference>(reference)) {
        fix(*package, plus(root, package->repositoryURL.value_or("")));
      }
    }
  }
  std::vector<std::shared_ptr<PBXTarget>> targets;
  for (const auto& reference : project.targetReferences) {
    if (auto resolved = follow<PBXTarget>(reference)) targets.push_back(std::move(resolved));
  }
  for (const auto& target : targets) {
    for (const auto& reference : target->packageProductDependencyReferences) {
      if (auto product = follow<XCSwiftPackageProductDependency>(reference)) {
        fix(*product, plus(plus(root, target->name), product->productName));
      }
    }
    fix(*target, plus(root, target->name));
  }
  // The project's main group must be a group; without one there is no tree to walk.
  if (auto mainGroup = follow<PBXGroup>(project.mainGroupReference)) group(*mainGroup, root);
  if (auto products = follow<PBXGroup>(project.productsGroupReference)) group(*products, root);
  for (const auto& entry : project.projectReferences) {
    auto fileEntry = entry.find(Xcode::ProjectReference::projectReferenceKey);
    auto groupEntry = entry.find(Xcode::ProjectReference::productGroupKey);
    if (fileEntry == entry.end() || groupEntry == entry.end()) continue;
    auto file = follow<PBXFileReference>(fileEntry->second);
    auto productGroup = follow<PBXGroup>(groupEntry->second);
    if (!file || !productGroup) continue;
    fix(*file, plus(root, nameOrPath(*file)));
    group(*productGroup, plus(root, nameOrPath(*file).value_or("")));
  }
  for (const auto& target : targets) this->target(*target, root);
  if (auto list = follow<XCConfigurationList>(project.buildConfigurationListReference)) configurationList(*list, root);
}

void ReferenceGenerator::configurationList(XCConfigurationList& list, const Identifiers& identifiers) {
  fix(list, identifiers);
  for (const auto& reference : list.buildConfigurationReferences) {
    if (!reference || !reference->isTemporary()) {
      follow<XCBuildConfiguration>(reference);
      continue;
    }
    if (auto configuration = follow<XCBuildConfiguration>(reference)) {
      fix(*configuration, plus(identifiers, configuration->name));
    }
  }
}

void ReferenceGenerator::group(PBXGroup& group, const Identifiers& identifiers) {
  Identifiers path = plus(identifiers, nameOrPath(group));
  fix(group, path);
  for (const auto& reference : group.childrenReferences) {
    auto child = follow<PBXFileElement>(reference);
    if (!child) continue;
    if (isGroup(child->kind())) {
      this->group(static_cast<PBXGroup&>(*child), path);
    } else if (child->kind() == ObjectKind::PBXFileReference) {
      fix(*child, plus(path, nameOrPath(*child)));
    } else if (child->kind() == ObjectKind::PBXReferenceProxy) {
      auto& proxy = static_cast<PBXReferenceProxy&>(*child);
      Identifiers proxyPath = plus(path, proxy.path);
      fix(proxy, proxyPath);
      if (auto remote = follow<PBXContainerItemProxy>(proxy.remoteReference)) {
        fix(*remote, plus(proxyPath, remote->remoteInfo));
      }
    }
  }
}

void ReferenceGenerator::target(PBXTarget& target, const Identifiers& identifiers) {
  Identifiers path = plus(identifiers, target.name);
  if (auto list = follow<XCConfigurationList>(target.buildConfigurationListReference)) configurationList(*list, path);
  for (const auto& reference : target.buildPhaseReferences) {
    auto phase = follow<PBXBuildPhase>(reference);
    if (!phase) continue;
    Identifiers phasePath = plus(path, phaseName(*phase));
    fix(*phase, phasePath);
    if (!phase->fileReferences) continue;
    for (const auto& fileReference : *phase->fileReferences) {
      if (!fileReference || !fileReference->isTemporary()) {
        follow<PBXBuildFile>(fileReference);
        continue;
      }
      auto buildFile = follow<PBXBuildFile>(fileReference);
      if (!buildFile) continue;
      auto element = follow<PBXObject>(buildFile->fileReference);
      fix(*buildFile, element ? plus(phasePath, element->uuid()) : phasePath);
    }
  }
  for (const auto& reference : target.buildRuleReferences) {
    if (auto rule = follow<PBXBuildRule>(reference)) fix(*rule, plus(path, rule->name));
  }
  for (const auto& reference : target.dependencyReferences) {
    if (auto resolved = follow<PBXTargetDependency>(reference)) dependency(*resolved, path);
  }
}

void ReferenceGenerator::dependency(PBXTargetDependency& dependency, const Identifiers& identifiers) {
  const auto& proxyReference = dependency.targetProxyReference;
  if (proxyReference && proxyReference->isTemporary()) {
    auto proxy = follow<PBXContainerItemProxy>(proxyReference);
    if (proxy && proxy->remoteGlobalIDReference) {
      const auto& remote = *proxy->remoteGlobalIDReference;
      std::string text = remote.kind() == PBXContainerItemProxy::RemoteGlobalIDReference::Case::reference
                             ? remote.reference()->value()
                             : remote.text();
      fix(*proxy, plus(identifiers, text));
    }
  } else {
    follow<PBXContainerItemProxy>(proxyReference);
  }
  follow<PBXObject>(dependency.targetReference);
  if (dependency.reference()->isTemporary()) {
    Identifiers path = identifiers;
    if (dependency.targetReference) path.push_back(dependency.targetReference->value());
    if (proxyReference) path.push_back(proxyReference->value());
    fix(dependency, path);
  }
}

void ReferenceGenerator::fix(PBXObject& object, Identifiers identifiers) {
  const auto& reference = object.reference();
  if (gathering_ || !reference->isTemporary()) return;
  if (object.context) identifiers.push_back(*object.context);
  const std::string_view typeName = object.isa();
  for (unsigned counter = 1;; ++counter) {
    auto identifier = std::make_unique<std::string>(candidate(typeName, identifiers, counter));
    if (!references_.contains(*identifier)) {
      references_.insert(*identifier);
      generated_.push_back(std::move(identifier));
      reference->fix(*generated_.back());
      return;
    }
  }
}

}  // namespace tessel
