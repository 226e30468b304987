#pragma once

#include <string>
#include <string_view>

namespace tessel {

// Where a workspace element lives: a schema word and a path, written as "schema:path".
class XCWorkspaceDataElementLocationType {
 public:
  // `current` is the schema word "self"; `other` keeps any word outside the table.
  enum class Case { absolute, container, developer, group, current, other };

  static XCWorkspaceDataElementLocationType absolute(std::string path) { return {Case::absolute, {}, std::move(path)}; }
  static XCWorkspaceDataElementLocationType container(std::string path) { return {Case::container, {}, std::move(path)}; }
  static XCWorkspaceDataElementLocationType developer(std::string path) { return {Case::developer, {}, std::move(path)}; }
  static XCWorkspaceDataElementLocationType group(std::string path) { return {Case::group, {}, std::move(path)}; }
  static XCWorkspaceDataElementLocationType current(std::string path) { return {Case::current, {}, std::move(path)}; }
  static XCWorkspaceDataElementLocationType other(std::string schema, std::string path) {
    return {Case::other, std::move(schema), std::move(path)};
  }

  // Parses "schema:path": the text is split at its first colon only; a text without a colon is
  // both schema and path. The schema word is matched exactly, case included.
  explicit XCWorkspaceDataElementLocationType(std::string_view text);

  Case kind() const { return kind_; }
  // The schema word ("self" for `current`); for `other`, the word it was made with.
  std::string schema() const;
  const std::string& path() const { return path_; }
  // "schema:path", the form written to the document.
  std::string description() const { return schema() + ":" + path_; }

  bool operator==(const XCWorkspaceDataElementLocationType& other) const = default;

 private:
  XCWorkspaceDataElementLocationType(Case kind, std::string schema, std::string path)
      : kind_(kind), otherSchema_(std::move(schema)), path_(std::move(path)) {}

  Case kind_;
  std::string otherSchema_;  // only for `other`
  std::string path_;
};

}  // namespace tessel
