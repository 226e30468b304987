#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Tessel/Objects/Files/PBXFileElement.hpp"

namespace tessel {

class PBXContainerItemProxy;

// A file element that stands, in this project's file tree, for a product built by another
// project, reached through a container item proxy.
class PBXReferenceProxy : public PBXFileElement {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXReferenceProxy; }

  // The Xcode file type of the proxied product.
  std::optional<std::string> fileType;
  // "remoteRef": the proxy describing the product; null when absent.
  ReferencePtr remoteReference;

  // Null when there is no link or it does not resolve to a container item proxy.
  std::shared_ptr<PBXContainerItemProxy> remote() const;
  // Links to the proxy, or removes the link when given null.
  void setRemote(const std::shared_ptr<PBXContainerItemProxy>& remote);

  // The file element's keys with "fileType" and "remoteRef"; the key is commented with the path.
  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

 protected:
  bool sameFields(const PBXObject& other) const override;
  PBXReferenceProxy() = default;
  explicit PBXReferenceProxy(std::optional<std::string> fileType, std::optional<std::string> path = std::nullopt,
                             std::optional<std::string> name = std::nullopt,
                             const std::shared_ptr<PBXContainerItemProxy>& remote = nullptr,
                             std::optional<PBXSourceTree> sourceTree = std::nullopt);
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
