#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessel {

// The kind of product a target builds, written in the project file as Xcode's product-type
// identifier. An identifier the library does not know is kept as it was read (`other`), so a
// project that uses a newer product type is written back unchanged.
class PBXProductType {
 public:
  enum class Case : std::uint8_t {
    none,
    application,
    framework,
    staticFramework,
    xcFramework,
    dynamicLibrary,
    staticLibrary,
    bundle,
    unitTestBundle,
    uiTestBundle,
    appExtension,
    extensionKitExtension,
    commandLineTool,
    watchApp,
    watch2App,
    watch2AppContainer,
    watchExtension,
    watch2Extension,
    tvExtension,
    messagesApplication,
    messagesExtension,
    stickerPack,
    xpcService,
    ocUnitTestBundle,
    xcodeExtension,
    instrumentsPackage,
    intentsServiceExtension,
    onDemandInstallCapableApplication,
    metalLibrary,
    driverExtension,
    systemExtension,
    // An identifier outside the table, kept as text.
    other,
  };

  // A known case; `other` is made from its identifier text instead.
  PBXProductType(Case kind) : kind_(kind) {}
  // The type of any identifier: a known one gives its case, another is kept as `other`.
  explicit PBXProductType(std::string identifier);

  // The known case whose identifier is exactly this text (case-sensitive, whole text); none for
  // any other text.
  static std::optional<PBXProductType> fromRawValue(std::string_view identifier);

  Case kind() const { return kind_; }
  // The identifier as the project file writes it.
  std::string_view rawValue() const;
  // The product file's extension without its dot; none for `none`, `commandLineTool` and `other`.
  std::optional<std::string_view> fileExtension() const;

  // Types compare by identifier.
  bool operator==(const PBXProductType& other) const { return rawValue() == other.rawValue(); }

 private:
  Case kind_;
  std::string otherIdentifier_;
};

}  // namespace tessel
