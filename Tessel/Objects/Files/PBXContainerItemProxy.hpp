#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Tessel/Objects/Project/PBXObject.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

class PBXProject;
class PBXFileReference;

// Names an object that lives in a container (a project): the container, the remote object's
// identifier, its kind and a readable name. Target dependencies point at one.
class PBXContainerItemProxy : public PBXObject, public PlistSerializable {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXContainerItemProxy; }

  // The kind of the remote object. A code read from a file that names none of these is kept as
  // read, so that it is written back unchanged.
  enum class ProxyType : std::uint64_t { nativeTarget = 1, reference = 2, other = 3 };

  // The container, resolved: a project, a file reference to another project, or any other object
  // (none when the reference does not resolve).
  class ContainerPortal {
   public:
    enum class Case { project, fileReference, unknownObject };
    static ContainerPortal project(std::shared_ptr<PBXProject> project);
    static ContainerPortal fileReference(std::shared_ptr<PBXFileReference> file);
    static ContainerPortal unknownObject(std::shared_ptr<PBXObject> object);

    Case kind() const { return kind_; }
    // The object held; null only for an unknown object that did not resolve.
    const std::shared_ptr<PBXObject>& object() const { return object_; }
    // Projects and file references compare by their fields; unknown objects by the left one's
    // equality, none equalling none.
    bool operator==(const ContainerPortal& other) const;

   private:
    ContainerPortal(Case kind, std::shared_ptr<PBXObject> object) : kind_(kind), object_(std::move(object)) {}
    Case kind_;
    std::shared_ptr<PBXObject> object_;
  };

  // The remote object, resolved: an object, or an identifier text.
  class RemoteGlobalID {
   public:
    enum class Case { object, string };
    static RemoteGlobalID object(std::shared_ptr<PBXObject> object);
    static RemoteGlobalID string(std::string text);

    Case kind() const { return kind_; }
    const std::shared_ptr<PBXObject>& object() const { return object_; }
    const std::string& text() const { return text_; }
    bool operator==(const RemoteGlobalID& other) const;

   private:
    RemoteGlobalID(Case kind, std::shared_ptr<PBXObject> object, std::string text)
        : kind_(kind), object_(std::move(object)), text_(std::move(text)) {}
    Case kind_;
    std::shared_ptr<PBXObject> object_;
    std::string text_;
  };

  // The remote object as stored: a reference, or an identifier text. A reference and a text never
  // compare equal, even with the same identifier.
  class RemoteGlobalIDReference {
   public:
    enum class Case { reference, string };
    static RemoteGlobalIDReference reference(ReferencePtr reference);
    static RemoteGlobalIDReference string(std::string text);

    Case kind() const { return kind_; }
    const ReferencePtr& reference() const { return reference_; }
    const std::string& text() const { return text_; }
    // The object the reference resolves to; the identifier text when it does not resolve.
    RemoteGlobalID id() const;
    bool operator==(const RemoteGlobalIDReference& other) const;

   private:
    RemoteGlobalIDReference(Case kind, ReferencePtr reference, std::string text)
        : kind_(kind), reference_(std::move(reference)), text_(std::move(text)) {}
    Case kind_;
    ReferencePtr reference_;
    std::string text_;
  };

  // "containerPortal".
  ReferencePtr containerPortalReference;
  std::optional<ProxyType> proxyType;
  std::optional<RemoteGlobalIDReference> remoteGlobalIDReference;
  std::optional<std::string> remoteInfo;

  ContainerPortal containerPortal() const;
  // Throws std::invalid_argument for an unknown-object portal: the portal must be a project or a
  // file reference.
  void setContainerPortal(const ContainerPortal& portal);
  std::optional<RemoteGlobalID> remoteGlobalID() const;
  void setRemoteGlobalID(const std::optional<RemoteGlobalID>& remoteGlobalID);

  // "containerPortal" (commented with the portal file's name, else "Project object"), and each of
  // "proxyType", "remoteGlobalIDString" and "remoteInfo" that is set; the key's comment is the
  // class name.
  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

  bool isEqual(const PBXObject& other) const override;

 protected:
  PBXContainerItemProxy() = default;
  // Throws std::invalid_argument for an unknown-object portal, before anything is made.
  explicit PBXContainerItemProxy(const ContainerPortal& containerPortal,
                                 const std::optional<RemoteGlobalID>& remoteGlobalID = std::nullopt,
                                 std::optional<ProxyType> proxyType = std::nullopt,
                                 std::optional<std::string> remoteInfo = std::nullopt);
  // Reads "containerPortal" (required), "proxyType", "remoteGlobalIDString" and "remoteInfo".
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
