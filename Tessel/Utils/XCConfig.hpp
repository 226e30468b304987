#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Error.hpp"
#include "Platform/FilePath.hpp"
#include "Tessel/Protocols/Writable.hpp"

namespace tessel {

// A configuration settings file that includes itself, directly or through other files. `path` is
// the file whose include closes the circle; `chain` the files from the outermost one on, each
// including the next.
class XCConfigIncludeCycleError : public platform::Error {
 public:
  XCConfigIncludeCycleError(platform::FilePath path, std::vector<platform::FilePath> chain)
      : path_(std::move(path)), chain_(std::move(chain)) {}

  const platform::FilePath& path() const { return path_; }
  const std::vector<platform::FilePath>& chain() const { return chain_; }

  std::string domain() const override { return "Tessel.XCConfigIncludeCycleError"; }
  int code() const override { return 0; }
  // "The .xcconfig file <path> includes itself: <a> -> <b> -> <a>"
  std::string description() const override;
  // The files of the circle are what the user needs to see to break it.
  std::string localizedDescription() const override { return description(); }

 private:
  platform::FilePath path_;
  std::vector<platform::FilePath> chain_;
};

// A configuration settings file whose includes nest deeper than `kMaximumDepth` files below it.
// `path` is the file the load started from.
class XCConfigIncludeDepthError : public platform::Error {
 public:
  // Deeper chains are refused: loading recurses once per level, and real files nest a few levels.
  static constexpr std::size_t kMaximumDepth = 512;

  explicit XCConfigIncludeDepthError(platform::FilePath path) : path_(std::move(path)) {}

  const platform::FilePath& path() const { return path_; }

  std::string domain() const override { return "Tessel.XCConfigIncludeDepthError"; }
  int code() const override { return 0; }
  // "The .xcconfig file <path> includes files nested more than 512 levels deep"
  std::string description() const override;
  // The user needs to know which file to look at.
  std::string localizedDescription() const override { return description(); }

 private:
  platform::FilePath path_;
};

// A configuration settings file (`.xcconfig`): the files it includes, each loaded, and its own
// settings in the order of the file.
class XCConfig : public Writable {
 public:
  struct Include;
  // Setting names with their values, in the order of the file; a name occurs once.
  using BuildSettings = std::vector<std::pair<std::string, std::string>>;

  XCConfig(std::vector<Include> includes, BuildSettings buildSettings);
  // Defined where Include is complete: a vector of an incomplete type cannot be destroyed or copied.
  // Copying, destroying, comparing and flattening walk the include tree without recursion, so a
  // tree built in memory may be of any depth.
  XCConfig(const XCConfig& other);
  XCConfig(XCConfig&& other) noexcept;
  XCConfig& operator=(const XCConfig& other);
  XCConfig& operator=(XCConfig&& other) noexcept;
  ~XCConfig() override;

  // Loads the file and, recursively, every file it includes. An include is looked for next to the
  // including file, then next to the project at `projectPath` (its folder); one found in neither
  // place, or failing to load, is left out without a report. An include after "//" on its line is
  // a comment. Throws XCConfigError::notFound when nothing is at `path`, platform::FileError when
  // the file cannot be read as UTF-8 text, XCConfigIncludeCycleError when a file includes itself,
  // and XCConfigIncludeDepthError when includes nest too deep.
  explicit XCConfig(const platform::FilePath& path, const std::optional<platform::FilePath>& projectPath = std::nullopt);

  // The include lines' paths as written, with the loaded files, in the order of the lines.
  std::vector<Include> includes;
  BuildSettings buildSettings;

  // The settings of the whole include tree: this file's own first, then each included tree, later
  // includes before earlier ones; the first occurrence of a name wins.
  BuildSettings flattenedBuildSettings() const;

  // The configurations of the list, last first, each followed by its include tree in the same
  // order; every entry has its own settings and no includes.
  static std::vector<XCConfig> flattened(const std::vector<XCConfig>& configurations);

  // Writes the include lines, two line feeds, "NAME = value" lines and a final line feed,
  // replacing any file at `path` atomically. Included files are not written. A text that the file
  // could not hold, or that a load would give back otherwise, throws TesselWritingError::invalidText
  // before the file is touched: a zero character or bytes that are not UTF-8 anywhere; a name
  // outside the grammar of setting names; in a value, a line break, "//", white space at either
  // end, a final ";" or an include directive; an include path with a line break or one that the
  // include line does not take as it is (a double quote in it, or no ".xcconfig" at its end).
  void write(const platform::FilePath& path, bool override) override;

  // Includes compare pairwise in order (paths as texts, configurations by this rule); settings
  // compare as tables, regardless of their order.
  bool operator==(const XCConfig& other) const;
};

struct XCConfig::Include {
  platform::FilePath include;
  XCConfig config;

  bool operator==(const Include& other) const { return include == other.include && config == other.config; }
};

}  // namespace tessel
