#pragma once

#include <optional>
#include <vector>

#include "Tessel/Extensions/XMLElement.hpp"
#include "Tessel/Scheme/XCSchemeBuildableReference.hpp"
#include "Tessel/Scheme/XCSchemeSerialAction.hpp"

namespace tessel {

// What a scheme builds, and for which of its other actions ("BuildAction").
struct XCSchemeBuildAction : XCSchemeSerialAction {
  // One target to build ("BuildActionEntry") and the actions it is built for.
  struct Entry {
    enum class BuildFor { running, testing, profiling, archiving, analyzing };

    // Shared lists of purposes, changeable by the program (not guarded: set them before any
    // concurrent use). Running, testing, archiving and analyzing; testing, analyzing and archiving;
    // testing and analyzing.
    static std::vector<BuildFor>& buildForDefault();
    static std::vector<BuildFor>& buildForIndexing();
    static std::vector<BuildFor>& buildForTestOnly();

    XCSchemeBuildableReference buildableReference;
    // In order; a read entry holds testing, running, profiling, archiving, analyzing in this order,
    // each at most once. Only whether a purpose is in the list is written.
    std::vector<BuildFor> buildFor{};

    // Throws XCSchemeError::missing from the buildable reference; a missing "BuildableReference"
    // child is reported as "BuildableIdentifier".
    static Entry fromElement(const XMLElement& element);
    XMLElement xmlElement() const;
    bool operator==(const Entry&) const = default;
  };

  std::vector<Entry> buildActionEntries{};              // "BuildActionEntries" > "BuildActionEntry"
  bool parallelizeBuild = true;                         // "parallelizeBuildables"
  bool buildImplicitDependencies = true;                // "buildImplicitDependencies"
  std::optional<bool> runPostActionsOnFailure{};        // "runPostActionsOnFailure"

  // Throws what an entry's reader throws.
  static XCSchemeBuildAction fromElement(const XMLElement& element);
  XMLElement xmlElement() const;

  // A copy of this action with the entry added last; this action is not changed.
  XCSchemeBuildAction add(Entry buildActionEntry) const;

  bool operator==(const XCSchemeBuildAction&) const = default;
};

}  // namespace tessel
