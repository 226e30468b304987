#pragma once

#include <memory>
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
  using Identifiers = std::vector<std::string>;

  void projectAndTargets(PBXProject& project, const Identifiers& identifiers);
  void group(PBXGroup& group, const Identifiers& identifiers);
  void target(PBXTarget& target, const Identifiers& identifiers);
  void dependency(PBXTargetDependency& dependency, const Identifiers& identifiers);
  void configurationList(XCConfigurationList& list, const Identifiers& identifiers);
  void fix(PBXObject& object, Identifiers identifiers);
  // Resolves a reference the walk follows, counting its identifier as taken when permanent.
  template <class T>
  std::shared_ptr<T> follow(const ReferencePtr& reference);

  PBXOutputSettings outputSettings_;
  // The identifiers taken. Permanent identifiers never change during a run, so the set can look at
  // the references' own texts; the identifiers handed out live in `generated_`.
  std::unordered_set<std::string_view> references_;
  std::vector<std::unique_ptr<std::string>> generated_;
  // True on the first walk, which only gathers the identifiers the walk meets, so that every one of
  // them is known as taken before the first new identifier is chosen.
  bool gathering_ = false;
};

}  // namespace tessel
