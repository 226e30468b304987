/*
 * Parses and prints "schema:path" location texts, mapping the schema word to its case through one
 * table that is used in both directions.
 */
#include "Tessel/Workspace/XCWorkspaceDataElementLocationType.hpp"

#include <array>
#include <utility>

namespace tessel {

namespace {

using Case = XCWorkspaceDataElementLocationType::Case;

constexpr std::array<std::pair<Case, std::string_view>, 5> kSchemas = {{
    {Case::absolute, "absolute"},
    {Case::container, "container"},
    {Case::developer, "developer"},
    {Case::group, "group"},
    {Case::current, "self"},
}};

}  // namespace

XCWorkspaceDataElementLocationType::XCWorkspaceDataElementLocationType(std::string_view text) {
  auto colon = text.find(':');
  std::string_view schema = colon == std::string_view::npos ? text : text.substr(0, colon);
  // For example, "group:a:b" gives schema "group" and path "a:b"; "foo" gives "foo" for both and
  // ends up as `other`.
  std::string_view path = colon == std::string_view::npos ? text : text.substr(colon + 1);
  path_ = std::string(path);
  for (const auto& [kind, word] : kSchemas) {
    if (word == schema) {
      kind_ = kind;
      return;
    }
  }
  // The word is kept so that schema() and description() give it back unchanged.
  kind_ = Case::other;
  otherSchema_ = std::string(schema);
}

std::string XCWorkspaceDataElementLocationType::schema() const {
  for (const auto& [kind, word] : kSchemas) {
    if (kind == kind_) return std::string(word);
  }
  // `other` has no table entry, so only that case reaches here.
  return otherSchema_;
}

}  // namespace tessel
