/*
 * Maps each known product-type case to its identifier and product file extension through one
 * constant table, where a row's position equals its case value; a compile-time check enforces
 * this. Parsing scans the rows for an exact identifier match. An identifier that matches no row
 * becomes `other` with its text kept, so reading a type and writing it again gives back the same
 * identifier.
 */
#include "Tessel/Objects/Targets/PBXProductType.hpp"

#include <array>

namespace tessel {

namespace {

using C = PBXProductType::Case;

// One table row: a case, the identifier the project file uses, and the product's extension.
struct ProductTypeInfo {
  C kind;
  std::string_view identifier;
  std::string_view fileExtension;  // empty: no extension
};

// Indexed by Case, `other` excepted.
constexpr std::array<ProductTypeInfo, 31> kProductTypes = {{
    {C::none, "", ""},
    {C::application, "com.apple.product-type.application", "app"},
    {C::framework, "com.apple.product-type.framework", "framework"},
    {C::staticFramework, "com.apple.product-type.framework.static", "framework"},
    {C::xcFramework, "com.apple.product-type.xcframework", "xcframework"},
    {C::dynamicLibrary, "com.apple.product-type.library.dynamic", "dylib"},
    {C::staticLibrary, "com.apple.product-type.library.static", "a"},
    {C::bundle, "com.apple.product-type.bundle", "bundle"},
    {C::unitTestBundle, "com.apple.product-type.bundle.unit-test", "xctest"},
    {C::uiTestBundle, "com.apple.product-type.bundle.ui-testing", "xctest"},
    {C::appExtension, "com.apple.product-type.app-extension", "appex"},
    {C::extensionKitExtension, "com.apple.product-type.extensionkit-extension", "appex"},
    {C::commandLineTool, "com.apple.product-type.tool", ""},
    {C::watchApp, "com.apple.product-type.application.watchapp", "app"},
    {C::watch2App, "com.apple.product-type.application.watchapp2", "app"},
    {C::watch2AppContainer, "com.apple.product-type.application.watchapp2-container", "app"},
    {C::watchExtension, "com.apple.product-type.watchkit-extension", "appex"},
    {C::watch2Extension, "com.apple.product-type.watchkit2-extension", "appex"},
    {C::tvExtension, "com.apple.product-type.tv-app-extension", "appex"},
    {C::messagesApplication, "com.apple.product-type.application.messages", "app"},
    {C::messagesExtension, "com.apple.product-type.app-extension.messages", "appex"},
    {C::stickerPack, "com.apple.product-type.app-extension.messages-sticker-pack", "appex"},
    {C::xpcService, "com.apple.product-type.xpc-service", "xpc"},
    {C::ocUnitTestBundle, "com.apple.product-type.bundle.ocunit-test", "octest"},
    {C::xcodeExtension, "com.apple.product-type.xcode-extension", "appex"},
    {C::instrumentsPackage, "com.apple.product-type.instruments-package", "instrpkg"},
    {C::intentsServiceExtension, "com.apple.product-type.app-extension.intents-service", "appex"},
    {C::onDemandInstallCapableApplication, "com.apple.product-type.application.on-demand-install-capable", "app"},
    {C::metalLibrary, "com.apple.product-type.metal-library", "metallib"},
    {C::driverExtension, "com.apple.product-type.driver-extension", "dext"},
    {C::systemExtension, "com.apple.product-type.system-extension", "systemextension"},
}};

// True only when each row sits at the position of its case value and the rows stop just before
// `other`, so indexing by a case value reaches that case's row.
constexpr bool tableIsIndexedByCase() {
  for (std::size_t i = 0; i < kProductTypes.size(); ++i) {
    if (static_cast<std::size_t>(kProductTypes[i].kind) != i) return false;
  }
  return kProductTypes.size() == static_cast<std::size_t>(C::other);
}
// Adding a case without its row, or listing rows in another order, fails the build here.
static_assert(tableIsIndexedByCase());

}  // namespace

// Starts as `other` and switches only on a match. For example, "com.apple.product-type.tool" gives
// commandLineTool and keeps no text, while an unmatched identifier is stored in otherIdentifier_.
PBXProductType::PBXProductType(std::string identifier) : kind_(C::other) {
  if (auto known = fromRawValue(identifier)) {
    kind_ = known->kind_;
  } else {
    otherIdentifier_ = std::move(identifier);
  }
}

// A linear scan over the rows in case order; the first exact match wins.
std::optional<PBXProductType> PBXProductType::fromRawValue(std::string_view identifier) {
  for (const auto& info : kProductTypes) {
    if (info.identifier == identifier) return PBXProductType(info.kind);
  }
  return std::nullopt;
}

std::string_view PBXProductType::rawValue() const {
  if (kind_ == C::other) return otherIdentifier_;
  // Indexing is valid because the compile-time check ties each non-other case to its row.
  return kProductTypes[static_cast<std::size_t>(kind_)].identifier;
}

std::optional<std::string_view> PBXProductType::fileExtension() const {
  if (kind_ == C::other) return std::nullopt;
  auto extension = kProductTypes[static_cast<std::size_t>(kind_)].fileExtension;
  // An empty extension in the table, as for commandLineTool, reads as none rather than as an empty
  // string.
  if (extension.empty()) return std::nullopt;
  return extension;
}

}  // namespace tessel
