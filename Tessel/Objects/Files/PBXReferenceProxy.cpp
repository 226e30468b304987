/*
 * Links a reference proxy to its container item proxy and carries it through reading, writing and
 * comparing. The link is held only as a reference: remote resolves it on each call and setRemote
 * replaces it. decode reads "remoteRef" and "fileType" before the file element's own keys.
 * plistFields writes the element's keys first and these two after. sameFields compares the link by
 * identifier, not by the object it resolves to.
 */
#include "Tessel/Objects/Files/PBXReferenceProxy.hpp"

#include "Tessel/Objects/Files/PBXContainerItemProxy.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

PBXReferenceProxy::PBXReferenceProxy(std::optional<std::string> fileType, std::optional<std::string> path,
                                     std::optional<std::string> name,
                                     const std::shared_ptr<PBXContainerItemProxy>& remote,
                                     std::optional<PBXSourceTree> sourceTree)
    : PBXFileElement(std::move(sourceTree), std::move(path), std::move(name)),
      fileType(std::move(fileType)),
      remoteReference(referenceOf(remote)) {}

std::shared_ptr<PBXContainerItemProxy> PBXReferenceProxy::remote() const {
  return resolved<PBXContainerItemProxy>(remoteReference);
}

void PBXReferenceProxy::setRemote(const std::shared_ptr<PBXContainerItemProxy>& remote) {
  remoteReference = referenceOf(remote);
}

// Keys missing from the entry leave the fields empty, so decoding over an object keeps no earlier
// values.
void PBXReferenceProxy::decode(ObjectDecoder& decoder) {
  remoteReference = decoder.decodeReferenceIfPresent("remoteRef");
  fileType = decoder.decodeStringIfPresent("fileType");
  PBXFileElement::decode(decoder);
}

// Only the path is used; a proxy without a path has no key comment, even when it has a name.
std::optional<std::string> PBXReferenceProxy::keyComment() const { return path; }

void PBXReferenceProxy::plistFields(PlistFields& fields, const PBXProj& proj) const {
  PBXFileElement::plistFields(fields, proj);
  fields.textIfPresent("fileType", fileType);
  // The comment names the kind, so it does not depend on the proxy resolving.
  if (remoteReference) fields.reference("remoteRef", *remoteReference, "PBXContainerItemProxy");
}

bool PBXReferenceProxy::sameFields(const PBXObject& other) const {
  auto proxy = dynamic_cast<const PBXReferenceProxy*>(&other);
  return proxy && fileType == proxy->fileType && sameIdentifier(remoteReference, proxy->remoteReference) &&
         PBXFileElement::sameFields(other);
}

}  // namespace tessel
