#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Tessel/Objects/Project/PBXOutputSettings.hpp"
#include "Tessel/Objects/Project/PBXObjectReference.hpp"

namespace tessel {

class PBXProj;
class PBXObject;
class PBXProject;
class PBXGroup;
class PBXTarget;
class PBXTargetDependency;
class PBXFileReference;
class XCConfigurationList;

// Gives every new object that the walk from the root project reaches a permanent identifier that
// depends only on its class and the names along its path, so the same edits give the same
// identifiers on every run. Identifiers already permanent never change.
class ReferenceGenerator {
 public:
  explicit ReferenceGenerator(PBXOutputSettings outputSettings = {}) : outputSettings_(outputSettings) {}

  // Throws the lookup's error when the document names a root object that cannot be resolved.
  void generateReferences(PBXProj& proj);

  // The identifier for an object of a class with a name path, at a collision counter.
  std::string candidate(std::string_view typeName, const std::vector<std::string>& identifiers,
                        unsigned counter) const;
  // The class name without "PBX" and "XC", reduced to its capitals.
  static std::string acronym(std::string_view typeName);

 private:
  // A list of names from the root down to one object. Each list knows the list it extends, so
  // extending one costs one name however deep the object lies; `present` false adds no name (a
  // component that is appended only when set).
  // The names are borrowed from the objects walked (or from texts that outlive the list), so that
  // a walk that names nothing, the usual one, copies none.
  struct Names {
    const Names* parent = nullptr;
    std::string_view name;
    bool present = true;
  };
  // The walk runs up to three times: once to see whether it reaches any new object at all, once to
  // gather the identifiers it meets, so that every one of them is known as taken before the first
  // new identifier is chosen, and once to assign.
  enum class Pass { detect, gather, assign };

  static Names plus(const Names& names, std::string_view name);
  static Names plus(const Names& names, const std::string& name) { return plus(names, std::string_view(name)); }
  static Names plus(const Names& names, const std::optional<std::string>& name);
  static Names plus(const Names& names, std::optional<std::string_view> name);

  void walk(PBXProject& project, Pass pass);
  void projectAndTargets(PBXProject& project, const Names& identifiers);
  void group(std::shared_ptr<PBXGroup> group, const Names& identifiers);
  void target(PBXTarget& target, const Names& identifiers);
  void dependency(PBXTargetDependency& dependency, const Names& identifiers);
  void configurationList(XCConfigurationList& list, const Names& identifiers);
  void fix(PBXObject& object, const Names& identifiers);
  // Counts a permanent identifier the walk meets as taken (in the gathering pass).
  void take(const ReferencePtr& reference);
  // Resolves a reference the walk follows, counting its identifier as taken when permanent.
  template <class T>
  std::shared_ptr<T> follow(const ReferencePtr& reference);

  PBXOutputSettings outputSettings_;
  // The identifiers taken. Permanent identifiers never change during a run, so the set can look at
  // the references' own texts; the identifiers handed out live in `generated_`.
  std::unordered_set<std::string_view> references_;
  std::vector<std::unique_ptr<std::string>> generated_;
  Pass pass_ = Pass::assign;
  // Whether the detecting pass met an object that still has a temporary identifier.
  bool foundTemporary_ = false;
  // The groups the current pass has walked: each is walked once, so that groups that list each
  // other end the walk instead of repeating it without end.
  std::unordered_set<const PBXObject*> walkedGroups_;
};

}  // namespace tessel
