/*
 * Gives permanent identifiers to project objects that still hold temporary ones, deriving each
 * from the object's class and the names on its path from the root project. generateReferences
 * drives up to three walks of the same tree through walk, which records the current pass in pass_.
 * Each walk visits objects in the same order through projectAndTargets, group, target, dependency
 * and configurationList, and passes each visited object to fix. follow and take record the
 * identifiers already in use during the gathering pass, and fix changes an object only in the
 * assigning pass, where it picks the first candidate that is not yet taken.
 */
#include "Tessel/Utils/ReferenceGenerator.hpp"

#include <cctype>
#include <deque>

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

// An absent text gives an empty view, so the caller still adds a blank path component instead of
// skipping it.
std::string_view orEmpty(const std::optional<std::string>& text) { return text ? std::string_view(*text) : std::string_view(); }

// The component a build phase adds to its target's path.
std::optional<std::string_view> phaseName(const PBXBuildPhase& phase) {
  // Kinds not listed yield no value, which plus turns into a component that adds no name;
  // copy-files and shell-script phases use their own name when they have one.
  switch (phase.kind()) {
    case ObjectKind::PBXSourcesBuildPhase: return "Sources";
    case ObjectKind::PBXFrameworksBuildPhase: return "Frameworks";
    case ObjectKind::PBXResourcesBuildPhase: return "Resources";
    case ObjectKind::PBXCopyFilesBuildPhase:
      if (const auto& name = static_cast<const PBXCopyFilesBuildPhase&>(phase).name) return *name;
      return "CopyFiles";
    case ObjectKind::PBXShellScriptBuildPhase:
      if (const auto& name = static_cast<const PBXShellScriptBuildPhase&>(phase).name) return *name;
      return "ShellScript";
    case ObjectKind::PBXHeadersBuildPhase: return "Headers";
    case ObjectKind::PBXRezBuildPhase: return "Rez";
    default: return std::nullopt;
  }
}

}  // namespace

// Every occurrence of "PBX" and then of "XC" is removed, wherever it stands, before the capitals
// are kept: "PBXFileReference" becomes "FileReference" and then "FR", and "XCBuildConfiguration"
// becomes "BC". A name with no capitals left yields an empty acronym.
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
  // The class name and each identifier are joined with "-": "PBXGroup" with {"App", "Sources"}
  // gives "PBXGroup-App-Sources", with acronym "G".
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
    // In the xcode format the counter is part of the hashed text ("G_PBXGroup-App-Sources_1"), so
    // each counter gives a different digest, cut to its first 24 characters.
    return upper(md5(prefix + "_" + joined + "_" + std::to_string(counter))).substr(0, 24);
  }
  // Otherwise the digest covers only the joined names, so a collision is told apart by a "_2" or
  // "_3" suffix, while counter 1 adds none.
  std::string result = prefix + "_" + upper(md5(joined));
  if (counter >= 2) result += "_" + std::to_string(counter);
  return result;
}

void ReferenceGenerator::take(const ReferencePtr& reference) {
  // An identifier read from the file is taken even when it names nothing in the store, so that no
  // new object can be given it.
  if (pass_ == Pass::gather && reference && !reference->isTemporary()) references_.insert(reference->value());
}

template <class T>
std::shared_ptr<T> ReferenceGenerator::follow(const ReferencePtr& reference) {
  if (!reference) return nullptr;
  // The reference is taken before it is resolved, so its identifier counts as used even when
  // nothing comes back.
  take(reference);
  return reference->getObject<T>();
}

void ReferenceGenerator::generateReferences(PBXProj& proj) {
  // Without a root object there is nothing to walk.
  if (!proj.rootObjectReference) return;
  auto project = proj.rootObjectReference->getThrowingObject<PBXProject>();
  // This early exit applies when no temporary identifier exists at all; the detecting walk below
  // then decides whether the project tree reaches one.
  if (!PBXObjectReference::anyTemporary()) return;
  // New objects may also be outside the store (a build file a phase lists, a root project the
  // caller holds), so only the walk itself can tell whether there is anything to name.
  foundTemporary_ = false;
  walk(*project, Pass::detect);
  if (!foundTemporary_) return;
  // The taken set is rebuilt on every run. It starts with every permanent identifier in the store,
  // and the gathering walk then adds those the tree mentions, so assignment begins only after
  // every identifier in use is known.
  references_.clear();
  generated_.clear();
  proj.forEach([&](PBXObject& object) {
    if (!object.reference()->isTemporary()) references_.insert(object.uuid());
  });
  walk(*project, Pass::gather);
  walk(*project, Pass::assign);
}

void ReferenceGenerator::walk(PBXProject& project, Pass pass) {
  // Clearing walkedGroups_ before a pass lets each pass walk every group once; clearing it
  // afterwards leaves no group pointers behind between runs.
  pass_ = pass;
  walkedGroups_.clear();
  projectAndTargets(project, Names{nullptr, project.name});
  walkedGroups_.clear();
}

// The result points at `names`, so the argument must outlive it; callers keep the parent in a
// local or in a stack frame while the child is in use.
ReferenceGenerator::Names ReferenceGenerator::plus(const Names& names, std::string_view name) {
  return Names{&names, name};
}

ReferenceGenerator::Names ReferenceGenerator::plus(const Names& names, const std::optional<std::string>& name) {
  // An absent name gives a link that adds nothing, so the object is named by the rest of its path
  // alone.
  return name ? Names{&names, *name} : Names{&names, {}, false};
}

ReferenceGenerator::Names ReferenceGenerator::plus(const Names& names, std::optional<std::string_view> name) {
  return name ? Names{&names, *name} : Names{&names, {}, false};
}

void ReferenceGenerator::projectAndTargets(PBXProject& project, const Names& root) {
  // The order of the fix calls matters: when two objects produce the same candidate, the one fixed
  // first gets counter 1, so reordering changes the generated identifiers. Groups are walked
  // before target contents so that build files can be named after their files' final identifiers.
  fix(project, root);
  if (project.packageReferences) {
    for (const auto& reference : *project.packageReferences) {
      if (auto package = follow<XCRemoteSwiftPackageReference>(reference)) {
        fix(*package, plus(root, orEmpty(package->repositoryURL)));
      }
    }
  }
  // Targets are resolved once and kept, because they are walked twice: first for their own
  // identifiers, then for their contents after the groups.
  std::vector<std::shared_ptr<PBXTarget>> targets;
  for (const auto& reference : project.targetReferences) {
    if (auto resolved = follow<PBXTarget>(reference)) targets.push_back(std::move(resolved));
  }
  for (const auto& target : targets) {
    const Names targetPath = plus(root, target->name);
    // A target's package product dependencies are fixed before the target itself, each under the
    // target's name plus its product name.
    for (const auto& reference : target->packageProductDependencyReferences) {
      if (auto product = follow<XCSwiftPackageProductDependency>(reference)) {
        fix(*product, plus(targetPath, product->productName));
      }
    }
    fix(*target, targetPath);
  }
  // The project's main group must be a group; without one there is no tree to walk.
  if (auto mainGroup = follow<PBXGroup>(project.mainGroupReference)) group(std::move(mainGroup), root);
  if (auto products = follow<PBXGroup>(project.productsGroupReference)) group(std::move(products), root);
  // A project reference counts only when both its project file and its product group resolve. The
  // product group is walked under the file's name or path, and enter adds the group's own name
  // below that.
  for (const auto& entry : project.projectReferences) {
    auto fileEntry = entry.find(Xcode::ProjectReference::projectReferenceKey);
    auto groupEntry = entry.find(Xcode::ProjectReference::productGroupKey);
    if (fileEntry == entry.end() || groupEntry == entry.end()) continue;
    auto file = follow<PBXFileReference>(fileEntry->second);
    auto productGroup = follow<PBXGroup>(groupEntry->second);
    if (!file || !productGroup) continue;
    fix(*file, plus(root, file->nameOrPath()));
    group(std::move(productGroup), plus(root, orEmpty(file->nameOrPath())));
  }
  for (const auto& target : targets) this->target(*target, root);
  // The project's own configuration list is fixed last, under the project name alone.
  if (auto list = follow<XCConfigurationList>(project.buildConfigurationListReference)) configurationList(*list, root);
}

void ReferenceGenerator::configurationList(XCConfigurationList& list, const Names& identifiers) {
  fix(list, identifiers);
  for (const auto& reference : list.buildConfigurationReferences) {
    // Only temporary configuration references are followed; permanent and null ones are just
    // taken. Each new configuration is named by the list's path plus its own name.
    if (!reference || !reference->isTemporary()) {
      take(reference);
      continue;
    }
    if (auto configuration = follow<XCBuildConfiguration>(reference)) {
      fix(*configuration, plus(identifiers, configuration->name));
    }
  }
}

void ReferenceGenerator::group(std::shared_ptr<PBXGroup> top, const Names& identifiers) {
  // Depth first without recursion, so that deep trees cannot exhaust the stack. A deque keeps the
  // frames in place while it grows, so a frame's names can point at its parent frame's.
  struct Frame {
    std::shared_ptr<PBXGroup> group;
    Names path;
    std::size_t next = 0;
  };
  std::deque<Frame> stack;
  auto enter = [&](std::shared_ptr<PBXGroup> group, const Names& parent) {
    // Groups already walked in this pass are skipped, which ends cycles. fix runs after the push
    // so that the path it reads lives in the deque rather than in this local.
    if (!walkedGroups_.insert(group.get()).second) return;
    Names path = plus(parent, group->nameOrPath());
    stack.push_back({std::move(group), std::move(path)});
    fix(*stack.back().group, stack.back().path);
  };
  enter(top, identifiers);
  while (!stack.empty()) {
    // The reference stays valid while enter pushes new frames, because growing a deque at its end
    // does not move existing elements; only the pop invalidates it, after which the loop starts
    // over.
    Frame& frame = stack.back();
    if (frame.next == frame.group->childrenReferences.size()) {
      stack.pop_back();
      continue;
    }
    // The index advances before the child is handled, so a child that resolves to nothing is
    // skipped rather than retried.
    auto child = follow<PBXFileElement>(frame.group->childrenReferences[frame.next++]);
    if (!child) continue;
    const Names& path = frame.path;
    if (auto subgroup = objectCast<PBXGroup>(child)) {
      enter(std::move(subgroup), path);
    } else if (child->kind() == ObjectKind::PBXFileReference) {
      fix(*child, plus(path, child->nameOrPath()));
    } else if (child->kind() == ObjectKind::PBXReferenceProxy) {
      auto& proxy = static_cast<PBXReferenceProxy&>(*child);
      const Names proxyPath = plus(path, proxy.path);
      fix(proxy, proxyPath);
      if (auto remote = follow<PBXContainerItemProxy>(proxy.remoteReference)) {
        fix(*remote, plus(proxyPath, remote->remoteInfo));
      }
    }
  }
}

void ReferenceGenerator::target(PBXTarget& target, const Names& identifiers) {
  // projectAndTargets passes the project path here, so the target's name is appended to it again.
  const Names path = plus(identifiers, target.name);
  if (auto list = follow<XCConfigurationList>(target.buildConfigurationListReference)) configurationList(*list, path);
  for (const auto& reference : target.buildPhaseReferences) {
    auto phase = follow<PBXBuildPhase>(reference);
    if (!phase) continue;
    const Names phasePath = plus(path, phaseName(*phase));
    fix(*phase, phasePath);
    if (!phase->fileReferences) continue;
    for (const auto& fileReference : *phase->fileReferences) {
      // Permanent build files are taken without being resolved; only new ones are followed.
      if (!fileReference || !fileReference->isTemporary()) {
        take(fileReference);
        continue;
      }
      auto buildFile = follow<PBXBuildFile>(fileReference);
      if (!buildFile) continue;
      // A build file is named after the identifier of the file it points at. In the assign pass
      // that identifier is already permanent if a walked group lists the file; an unresolved file
      // adds no name.
      auto element = follow<PBXObject>(buildFile->fileReference);
      fix(*buildFile, plus(phasePath, element ? std::optional<std::string_view>(element->uuid()) : std::nullopt));
    }
  }
  // Build rules and dependencies hang directly under the target path, not under a phase.
  for (const auto& reference : target.buildRuleReferences) {
    if (auto rule = follow<PBXBuildRule>(reference)) fix(*rule, plus(path, rule->name));
  }
  for (const auto& reference : target.dependencyReferences) {
    if (auto resolved = follow<PBXTargetDependency>(reference)) dependency(*resolved, path);
  }
}

void ReferenceGenerator::dependency(PBXTargetDependency& dependency, const Names& identifiers) {
  const auto& proxyReference = dependency.targetProxyReference;
  // The proxy is handled first so that, in the assign pass, the dependency's own name below can
  // read the proxy's new permanent identifier. A new proxy without a remote global ID is not
  // fixed.
  if (proxyReference && proxyReference->isTemporary()) {
    auto proxy = follow<PBXContainerItemProxy>(proxyReference);
    if (proxy && proxy->remoteGlobalIDReference) {
      const auto& remote = *proxy->remoteGlobalIDReference;
      std::string text = remote.kind() == PBXContainerItemProxy::RemoteGlobalIDReference::Case::reference
                             ? std::string(remote.reference()->value())
                             : remote.text();
      fix(*proxy, plus(identifiers, std::move(text)));
    }
  } else {
    take(proxyReference);
  }
  // The target reference is taken but not resolved, so the target is not walked again from here.
  take(dependency.targetReference);
  if (dependency.reference()->isTemporary()) {
    auto valueOf = [](const ReferencePtr& reference) {
      return reference ? std::optional<std::string_view>(reference->value()) : std::nullopt;
    };
    // The dependency is named by the target's identifier and then the proxy's, and each is skipped
    // when its reference is absent.
    const Names withTarget = plus(identifiers, valueOf(dependency.targetReference));
    fix(dependency, plus(withTarget, valueOf(proxyReference)));
  }
}

void ReferenceGenerator::fix(PBXObject& object, const Names& names) {
  const auto& reference = object.reference();
  if (!reference->isTemporary()) return;
  // In the detecting pass, meeting one temporary object is enough; the gathering pass changes
  // nothing here.
  if (pass_ == Pass::detect) foundTemporary_ = true;
  if (pass_ != Pass::assign) return;
  // The names are only spelled out for an object that is given an identifier.
  std::vector<std::string_view> reversed;
  // The chain is read from the object up to the root, keeping only present names, and is then
  // reversed so the identifiers run root first; the object's context, when set, comes last.
  for (const Names* at = &names; at; at = at->parent) {
    if (at->present) reversed.push_back(at->name);
  }
  Identifiers identifiers;
  identifiers.reserve(reversed.size() + 1);
  for (auto at = reversed.rbegin(); at != reversed.rend(); ++at) identifiers.emplace_back(*at);
  if (object.context) identifiers.push_back(*object.context);
  const std::string_view typeName = object.isa();
  // The counter rises from 1 until the candidate is not taken. The new identifier is then taken
  // itself, so no later object can receive it.
  for (unsigned counter = 1;; ++counter) {
    // Each identifier lives in its own heap string held by generated_, so the views in references_
    // stay valid as the vector grows.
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
