#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Tessel/Extensions/XMLElement.hpp"
#include "Tessel/Protocols/Writable.hpp"

namespace tessel {

// The debugger breakpoints of a project or a user (`Breakpoints_v2.xcbkptlist`). Attribute values
// are kept as the file's texts, except three Booleans; of a breakpoint's locations only their
// number survives. Elements and attributes outside the model are not kept.
class XCBreakpointList : public Writable {
 public:
  // One breakpoint.
  struct BreakpointProxy {
    enum class BreakpointExtensionID {
      file,
      exception,
      swiftError,
      openGLError,
      symbolic,
      ideConstraintError,
      ideTestFailure,
    };

    // The settings of a breakpoint (element "BreakpointContent").
    struct BreakpointContent {
      // One action run when the breakpoint is hit.
      struct BreakpointActionProxy {
        enum class ActionExtensionID {
          debuggerCommand,
          log,
          shellCommand,
          graphicsTrace,
          appleScript,
          sound,
          openGLError,
        };

        // The settings of an action; each kind uses some of the fields.
        struct ActionContent {
          std::optional<std::string> consoleCommand{};
          std::optional<std::string> message{};
          std::optional<std::string> conveyanceType{};
          std::optional<std::string> command{};
          std::optional<std::string> arguments{};
          std::optional<bool> waitUntilDone{};  // "YES" / "NO"
          std::optional<std::string> script{};
          std::optional<std::string> soundName{};

          static ActionContent fromElement(const XMLElement& element);
          XMLElement xmlElement() const;
          bool operator==(const ActionContent&) const = default;
        };

        ActionExtensionID actionExtensionID = ActionExtensionID::debuggerCommand;
        ActionContent actionContent{};

        // Throws XCBreakpointListError::missing("ActionExtensionID") when the identifier is
        // missing or not one of the known kinds.
        static BreakpointActionProxy fromElement(const XMLElement& element);
        bool operator==(const BreakpointActionProxy&) const = default;

        static std::string_view rawValue(ActionExtensionID id);
        // The kind whose identifier is exactly the text, case included.
        static std::optional<ActionExtensionID> actionExtensionIDFromRawValue(std::string_view text);
      };

      // One location entry; nothing of it is kept, so any two are equal.
      struct BreakpointLocationProxy {
        bool operator==(const BreakpointLocationProxy&) const = default;
      };

      bool enabled = false;                      // shouldBeEnabled, "Yes" / "No"
      std::string ignoreCount = "0";             // ignoreCount
      bool continueAfterRunningActions = false;  // continueAfterRunningActions, "Yes" / "No"
      std::optional<std::string> filePath{};       // filePath
      std::optional<std::string> timestamp{};      // timestampString
      std::optional<std::string> startingColumn{};  // startingColumnNumber
      std::optional<std::string> endingColumn{};    // endingColumnNumber
      std::optional<std::string> startingLine{};    // startingLineNumber
      std::optional<std::string> endingLine{};      // endingLineNumber
      std::optional<std::string> breakpointStackSelectionBehavior{};
      std::optional<std::string> symbol{};  // symbolName
      std::optional<std::string> module{};  // moduleName
      std::optional<std::string> scope{};
      std::optional<std::string> stopOnStyle{};
      std::optional<std::string> condition{};
      std::vector<BreakpointActionProxy> actions{};
      std::vector<BreakpointLocationProxy> locations{};

      static BreakpointContent fromElement(const XMLElement& element);
      XMLElement xmlElement() const;
      bool operator==(const BreakpointContent&) const = default;
    };

    BreakpointExtensionID breakpointExtensionID = BreakpointExtensionID::file;
    BreakpointContent breakpointContent{};

    // Throws XCBreakpointListError::missing("BreakpointExtensionID") when the identifier is
    // missing or not one of the known kinds, and the errors of the content.
    static BreakpointProxy fromElement(const XMLElement& element);
    bool operator==(const BreakpointProxy&) const = default;

    static std::string_view rawValue(BreakpointExtensionID id);
    static std::optional<BreakpointExtensionID> breakpointExtensionIDFromRawValue(std::string_view text);
  };

  XCBreakpointList(std::optional<std::string> type, std::optional<std::string> version,
                   std::vector<std::shared_ptr<BreakpointProxy>> breakpoints)
      : breakpoints(std::move(breakpoints)), type(std::move(type)), version(std::move(version)) {}

  // Reads a list. Throws XCBreakpointListError::notFound when nothing is at the path,
  // XCBreakpointListError::missing for a breakpoint or action of unknown kind, the file's reading
  // failure and XMLParseError. A root other than "Bucket" or a missing "Breakpoints" element gives
  // an empty list.
  explicit XCBreakpointList(const platform::FilePath& path);

  // The breakpoints in file order. Proxies are shared objects: `add` gives a list that holds the
  // same ones.
  std::vector<std::shared_ptr<BreakpointProxy>> breakpoints;
  std::optional<std::string> type{};     // attribute of "Bucket"
  std::optional<std::string> version{};  // attribute of "Bucket"

  // Writes the list to `path`, replacing any file there atomically.
  void write(const platform::FilePath& path, bool override) override;

  // A new list with the same type, version and proxies, and the given proxy last; this list is
  // not changed.
  XCBreakpointList add(std::shared_ptr<BreakpointProxy> breakpointProxy) const;

  // The folder joined with "Breakpoints_v2.xcbkptlist".
  static platform::FilePath path(const platform::FilePath& folder);

  // The document text in Xcode's layout.
  std::string rawContents() const;

  // Breakpoints compare by their contents, not by identity.
  bool operator==(const XCBreakpointList& other) const;
};

}  // namespace tessel
