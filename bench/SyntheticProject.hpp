#pragma once

#include <cstddef>
#include <string>

namespace bench {

// A `project.pbxproj` of about `targetBytes` bytes (at least one target's worth) in Xcode's exact
// layout: the header line, sections ordered by class name, entries ordered by identifier, one-line
// build files and file references, every other object over several lines. The object graph is
// consistent: every identifier it names is an object of the file and the root object is set. It
// holds a project with its main and products groups, and framework targets, each with a group of
// source, header and resource files, the build files of its sources, resources and frameworks
// phases, its product, a Debug and a Release configuration and their list; every target after the
// first depends on the first and links its framework. The same size gives the same bytes.
std::string syntheticProject(std::size_t targetBytes);

}  // namespace bench
