/*
 * Converts between a source tree case and the text the file stores for it, using one table of the
 * plain cases' texts in both directions.
 */
#include "Tessel/Objects/Files/PBXSourceTree.hpp"

#include <array>
#include <utility>

namespace tessel {

namespace {

// The plain cases in the order a text is matched against them.
constexpr std::array<std::pair<PBXSourceTree::Case, std::string_view>, 7> kTexts = {{
    {PBXSourceTree::Case::none, ""},
    {PBXSourceTree::Case::absolute, "<absolute>"},
    {PBXSourceTree::Case::group, "<group>"},
    {PBXSourceTree::Case::sourceRoot, "SOURCE_ROOT"},
    {PBXSourceTree::Case::buildProductsDir, "BUILT_PRODUCTS_DIR"},
    {PBXSourceTree::Case::sdkRoot, "SDKROOT"},
    {PBXSourceTree::Case::developerDir, "DEVELOPER_DIR"},
}};

}  // namespace

// Starts as custom with the text; an exact match turns it into the plain case and clears the text.
// So "<group>" gives group with no text, "<Group>" stays custom, and "" gives none.
PBXSourceTree::PBXSourceTree(std::string_view value) : kind_(Case::custom), text_(value) {
  for (const auto& [kind, text] : kTexts) {
    if (text == value) {
      kind_ = kind;
      text_.clear();
      return;
    }
  }
}

std::string PBXSourceTree::description() const {
  if (kind_ == Case::custom) return text_;
  for (const auto& [kind, text] : kTexts) {
    if (kind == kind_) return std::string(text);
  }
  return {};
}

}  // namespace tessel
