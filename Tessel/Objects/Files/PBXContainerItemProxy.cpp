/*
 * Models a proxy that points at an object in another container. The container portal is stored as
 * a reference and resolved into one of three cases: project, file reference or any other object.
 * The remote object is held either as a reference or as plain text. The nested value types
 * ContainerPortal, RemoteGlobalID and RemoteGlobalIDReference carry those cases and their
 * equality. The setters turn resolved objects back into references, and plistFields writes
 * identifiers with comments. The constructor and setContainerPortal refuse a portal in the
 * unknownObject case.
 */
#include "Tessel/Objects/Files/PBXContainerItemProxy.hpp"

#include <stdexcept>

#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

namespace {

using Proxy = PBXContainerItemProxy;

// A portal that is neither a project nor a file reference breaks the caller's contract.
const ReferencePtr& knownPortalReference(const Proxy::ContainerPortal& portal) {
  // The message names the object's isa and uuid, or "nil" when the case holds no object.
  if (portal.kind() == Proxy::ContainerPortal::Case::unknownObject) {
    const auto& object = portal.object();
    std::string printed = object ? "unknownObject(" + std::string(object->isa()) + " " + std::string(object->uuid()) + ")"
                                 : std::string("unknownObject(nil)");
    throw std::invalid_argument(
        "Container portal is mandatory field that has to be set to a known value instead of: " + printed);
  }
  // The object is dereferenced without a null check, so a project or file-reference portal must
  // hold an object.
  return portal.object()->reference();
}

bool sameObjects(const std::shared_ptr<PBXObject>& a, const std::shared_ptr<PBXObject>& b) {
  // Two nulls are equal and one null is not. Otherwise the objects' own isEqual decides, so
  // equality goes by content, not by identity.
  if (!a || !b) return !a && !b;
  return a->isEqual(*b);
}

}  // namespace

Proxy::ContainerPortal Proxy::ContainerPortal::project(std::shared_ptr<PBXProject> project) {
  return ContainerPortal(Case::project, std::move(project));
}

Proxy::ContainerPortal Proxy::ContainerPortal::fileReference(std::shared_ptr<PBXFileReference> file) {
  return ContainerPortal(Case::fileReference, std::move(file));
}

Proxy::ContainerPortal Proxy::ContainerPortal::unknownObject(std::shared_ptr<PBXObject> object) {
  return ContainerPortal(Case::unknownObject, std::move(object));
}

bool Proxy::ContainerPortal::operator==(const ContainerPortal& other) const {
  // The kind must match too, so the same object wrapped as a project and as an unknownObject
  // compares unequal.
  return kind_ == other.kind_ && sameObjects(object_, other.object_);
}

Proxy::RemoteGlobalID Proxy::RemoteGlobalID::object(std::shared_ptr<PBXObject> object) {
  return RemoteGlobalID(Case::object, std::move(object), {});
}

Proxy::RemoteGlobalID Proxy::RemoteGlobalID::string(std::string text) {
  return RemoteGlobalID(Case::string, nullptr, std::move(text));
}

bool Proxy::RemoteGlobalID::operator==(const RemoteGlobalID& other) const {
  if (kind_ != other.kind_) return false;
  // Only the field that belongs to the case is compared: the object for the object case, the text
  // for the string case.
  return kind_ == Case::object ? sameObjects(object_, other.object_) : text_ == other.text_;
}

Proxy::RemoteGlobalIDReference Proxy::RemoteGlobalIDReference::reference(ReferencePtr reference) {
  return RemoteGlobalIDReference(Case::reference, std::move(reference), {});
}

Proxy::RemoteGlobalIDReference Proxy::RemoteGlobalIDReference::string(std::string text) {
  return RemoteGlobalIDReference(Case::string, nullptr, std::move(text));
}

Proxy::RemoteGlobalID Proxy::RemoteGlobalIDReference::id() const {
  if (kind_ == Case::string) return RemoteGlobalID::string(text_);
  if (auto object = resolved<PBXObject>(reference_)) return RemoteGlobalID::object(std::move(object));
  // A reference that resolves to nothing falls back to its identifier text, and a null reference
  // falls back to an empty string. So id() always gives a value, and plistFields can still write
  // the identifier.
  return RemoteGlobalID::string(reference_ ? std::string(reference_->value()) : std::string());
}

bool Proxy::RemoteGlobalIDReference::operator==(const RemoteGlobalIDReference& other) const {
  if (kind_ != other.kind_) return false;
  // References are compared by identifier without resolving them. A reference and a string with
  // the same text are unequal because their kinds differ.
  return kind_ == Case::reference ? sameIdentifier(reference_, other.reference_) : text_ == other.text_;
}

PBXContainerItemProxy::PBXContainerItemProxy(const ContainerPortal& containerPortal,
                                             const std::optional<RemoteGlobalID>& remoteGlobalID,
                                             std::optional<ProxyType> proxyType, std::optional<std::string> remoteInfo)
    : containerPortalReference(knownPortalReference(containerPortal)),
      proxyType(proxyType),
      remoteInfo(std::move(remoteInfo)) {
  // This is done in the body because the setter turns an object into its reference or keeps the
  // text as it is.
  setRemoteGlobalID(remoteGlobalID);
}

void PBXContainerItemProxy::decode(ObjectDecoder& decoder) {
  containerPortalReference = decoder.decodeReference("containerPortal");
  auto code = decoder.decodeIntIfPresent("proxyType");
  // The code is cast without a range check, and plistFields writes the stored value back as a
  // number.
  proxyType = code ? std::optional(static_cast<ProxyType>(*code)) : std::nullopt;
  // The remote ID is read only as a reference, so a decoded proxy never holds the string case. An
  // unresolved identifier still comes back as text through id().
  if (auto identifier = decoder.decodeReferenceIfPresent("remoteGlobalIDString")) {
    remoteGlobalIDReference = RemoteGlobalIDReference::reference(std::move(identifier));
  } else {
    remoteGlobalIDReference.reset();
  }
  remoteInfo = decoder.decodeStringIfPresent("remoteInfo");
  PBXObject::decode(decoder);
}

Proxy::ContainerPortal PBXContainerItemProxy::containerPortal() const {
  auto object = resolved<PBXObject>(containerPortalReference);
  // A project is tried first, then a file reference. Anything else becomes unknownObject, which
  // the constructor and setContainerPortal refuse.
  if (auto project = objectCast<PBXProject>(object)) return ContainerPortal::project(project);
  if (auto file = objectCast<PBXFileReference>(object)) return ContainerPortal::fileReference(file);
  return ContainerPortal::unknownObject(std::move(object));
}

void PBXContainerItemProxy::setContainerPortal(const ContainerPortal& portal) {
  containerPortalReference = knownPortalReference(portal);
}

std::optional<Proxy::RemoteGlobalID> PBXContainerItemProxy::remoteGlobalID() const {
  if (!remoteGlobalIDReference) return std::nullopt;
  return remoteGlobalIDReference->id();
}

// The object case is stored as the object's reference, so a later id() resolves it again from the
// store. The string case is stored as text.
void PBXContainerItemProxy::setRemoteGlobalID(const std::optional<RemoteGlobalID>& remoteGlobalID) {
  if (!remoteGlobalID) {
    remoteGlobalIDReference.reset();
  } else if (remoteGlobalID->kind() == RemoteGlobalID::Case::object) {
    remoteGlobalIDReference = RemoteGlobalIDReference::reference(referenceOf(remoteGlobalID->object()));
  } else {
    remoteGlobalIDReference = RemoteGlobalIDReference::string(remoteGlobalID->text());
  }
}

std::optional<std::string> PBXContainerItemProxy::keyComment() const { return "PBXContainerItemProxy"; }

void PBXContainerItemProxy::plistFields(PlistFields& fields, const PBXProj&) const {
  fields.text("isa", isa());
  if (containerPortalReference) {
    // Resolved as any object: the portal is usually the project, and asking for a file reference
    // would search the whole store again at every write for an object that is not one.
    auto file = objectCast<PBXFileReference>(resolved<PBXObject>(containerPortalReference));
    // For example, a file reference named "Lib.xcodeproj" gives that name as the comment. A
    // project, or a file reference without a name, gives "Project object".
    std::string comment = file && file->name ? *file->name : "Project object";
    fields.reference("containerPortal", *containerPortalReference, std::move(comment));
  }
  // The cast back gives the stored code, so a value read from the file is written as it was read.
  if (proxyType) fields.number("proxyType", static_cast<std::uint64_t>(*proxyType));
  if (remoteGlobalIDReference) {
    auto id = remoteGlobalIDReference->id();
    // Writes the object's uuid when the reference resolves, and otherwise the text that id() fell
    // back to.
    fields.text("remoteGlobalIDString", id.kind() == RemoteGlobalID::Case::object ? id.object()->uuid() : id.text());
  }
  fields.textIfPresent("remoteInfo", remoteInfo);
}

bool PBXContainerItemProxy::isEqual(const PBXObject& other) const {
  auto proxy = dynamic_cast<const PBXContainerItemProxy*>(&other);
  // The portal is compared by identifier. The remote ID uses RemoteGlobalIDReference equality, so
  // a reference and a string never match each other.
  return proxy && sameIdentifier(containerPortalReference, proxy->containerPortalReference) &&
         proxyType == proxy->proxyType && remoteGlobalIDReference == proxy->remoteGlobalIDReference &&
         remoteInfo == proxy->remoteInfo && PBXObject::isEqual(other);
}

}  // namespace tessel
