#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Tessel/Extensions/XMLElement.hpp"
#include "Tessel/Scheme/XCSchemeBuildableReference.hpp"

namespace tessel {

// What a launch or profile action runs. The kinds are told apart by their element's name:
// "BuildableProductRunnable" (the product of a buildable reference) and "RemoteRunnable" (an app on
// a device, named by its bundle identifier); this base writes a "Runnable" element.
class XCSchemeRunnable {
 public:
  XCSchemeRunnable(XCSchemeBuildableReference buildableReference, std::string runnableDebuggingMode)
      : runnableDebuggingMode(std::move(runnableDebuggingMode)), buildableReference(std::move(buildableReference)) {}
  // Reads a runnable's element whatever its name; never fails. A missing "runnableDebuggingMode"
  // reads as "0"; a missing or incomplete "BuildableReference" child gives no buildable reference.
  explicit XCSchemeRunnable(const XMLElement& element);
  virtual ~XCSchemeRunnable() = default;

  std::string runnableDebuggingMode;
  std::optional<XCSchemeBuildableReference> buildableReference;

  virtual XMLElement xmlElement() const;
  // The other runnable has an equal debugging mode and buildable reference, whatever its kind; a
  // kind with fields of its own also asks for its own kind. `==` asks both sides, so a plain and a
  // product runnable can be equal while a remote runnable only equals a remote runnable.
  virtual bool isEqual(const XCSchemeRunnable& other) const;

 protected:
  XCSchemeRunnable(const XCSchemeRunnable&) = default;
  XCSchemeRunnable& operator=(const XCSchemeRunnable&) = default;

  // The element of this runnable under the given name.
  XMLElement element(std::string name) const;
};

// Each side accepts the other.
inline bool operator==(const XCSchemeRunnable& lhs, const XCSchemeRunnable& rhs) {
  return lhs.isEqual(rhs) && rhs.isEqual(lhs);
}

// The runnable an action holds: shared by copies of the action, and compared by the runnables' own
// equality rather than by address (both absent, or both present and equal).
class XCSchemeRunnablePointer : public std::shared_ptr<XCSchemeRunnable> {
 public:
  using std::shared_ptr<XCSchemeRunnable>::shared_ptr;
  XCSchemeRunnablePointer(std::shared_ptr<XCSchemeRunnable> runnable)
      : std::shared_ptr<XCSchemeRunnable>(std::move(runnable)) {}

  bool operator==(const XCSchemeRunnablePointer& other) const;
};

class XCSchemeBuildableProductRunnable final : public XCSchemeRunnable {
 public:
  using XCSchemeRunnable::XCSchemeRunnable;
  XMLElement xmlElement() const override;
};

class XCSchemeRemoteRunnable final : public XCSchemeRunnable {
 public:
  XCSchemeRemoteRunnable(XCSchemeBuildableReference buildableReference, std::string bundleIdentifier,
                         std::string runnableDebuggingMode, std::optional<std::string> remotePath = std::nullopt)
      : XCSchemeRunnable(std::move(buildableReference), std::move(runnableDebuggingMode)),
        bundleIdentifier(std::move(bundleIdentifier)),
        remotePath(std::move(remotePath)) {}
  // As the base reads; a missing "BundleIdentifier" reads as the empty text, "RemotePath" as none.
  explicit XCSchemeRemoteRunnable(const XMLElement& element);

  std::string bundleIdentifier;           // "BundleIdentifier", always written
  std::optional<std::string> remotePath;  // "RemotePath"

  XMLElement xmlElement() const override;
  bool isEqual(const XCSchemeRunnable& other) const override;
};

// An executable named by a path ("PathRunnable"); no kind of XCSchemeRunnable.
struct XCSchemePathRunnable {
  std::string runnableDebuggingMode = "0";
  std::string filePath{};

  // Never fails: missing attributes read as "0" and the empty text.
  static XCSchemePathRunnable fromElement(const XMLElement& element);
  XMLElement xmlElement() const;
  bool operator==(const XCSchemePathRunnable&) const = default;
};

}  // namespace tessel
