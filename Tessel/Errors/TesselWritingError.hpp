#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Tessel/Errors/ErrorEnumeration.hpp"
#include "Platform/UnicodeText.hpp"

namespace tessel {

struct TesselWritingErrorPayload {
  std::string className;
  std::string expected;
  // invalidText: where the text stands and what is wrong with it.
  std::string identifier;
  std::string kind;
  std::string key;
  bool inKey = false;
  // The fault of the text's characters; none when they are fine and the text breaks a rule of the
  // document it would stand in.
  platform::TextFault fault = platform::TextFault::none;
  // What is wrong, as a phrase that follows "the text" or "the key", either way (for a scheme's
  // state, "the name").
  std::string reason;
  // duplicateName: the other document's name where it is spelt otherwise.
  std::string otherName;
  // A scheme's state in a user's scheme management: the scheme's name and sharedness.
  std::optional<std::string> scheme;
  bool shared = false;
};

// While writing, an object has a different type from the one expected, holds a text that the
// written file could not hold, or holds a key twice in one dictionary.
class TesselWritingError final
    : public ErrorEnumeration<TesselWritingError, TesselWritingErrorPayload> {
 public:
  static constexpr std::string_view kName = "TesselWritingError";
  enum class Case { invalidType, invalidText, duplicateKey };

  // `className` stands for the payload label `class`, a C++ keyword.
  static TesselWritingError invalidType(std::string className, std::string expected) {
    TesselWritingErrorPayload payload;
    payload.className = std::move(className);
    payload.expected = std::move(expected);
    return {Case::invalidType, std::move(payload)};
  }
  // A text (or, with `inKey`, a dictionary key) that holds a zero character, is not valid UTF-8 or,
  // in an XML document, holds a character XML cannot hold (`fault` tells which). The object is
  // named by its identifier and kind (a project-file object), or by its kind alone (an XML
  // document's element, a settings document); `key` is the innermost key (or attribute) under which
  // the text stands, empty for an element's own text or an object's identifier.
  static TesselWritingError invalidText(std::string identifier, std::string kind, std::string key, bool inKey,
                                        platform::TextFault fault) {
    return invalidText(std::move(identifier), std::move(kind), std::move(key), inKey, fault,
                       std::string(platform::describe(fault)));
  }
  // The same for a text whose characters are fine but that breaks a rule of the document it would
  // stand in (a settings file would read it back otherwise): `reason` says which, as a phrase that
  // follows "the text" or "the key" ("holds a line break"); `fault()` is none.
  static TesselWritingError invalidText(std::string identifier, std::string kind, std::string key, bool inKey,
                                        std::string reason) {
    return invalidText(std::move(identifier), std::move(kind), std::move(key), inKey, platform::TextFault::none,
                       std::move(reason));
  }

  // A key that stands twice in one dictionary: the file would hold both, and a reload keep only
  // one. The object is named by its identifier and kind (a project-file object), or by its kind
  // alone (a property-list document: a key of a settings field set again among the other settings,
  // or two scheme-management entries of one name and sharedness); `key` is the key given twice.
  static TesselWritingError duplicateKey(std::string identifier, std::string kind, std::string key) {
    TesselWritingErrorPayload payload;
    payload.identifier = std::move(identifier);
    payload.kind = std::move(kind);
    payload.key = std::move(key);
    payload.inKey = true;
    return {Case::duplicateKey, std::move(payload)};
  }

  // Two documents that a save would write under one name (two schemes of one folder, two users'
  // data folders): one file would be written twice, and the first document lost. Names that differ
  // only as a Mac's disk does not tell apart (letter case, composed or decomposed characters) are
  // one name there. `kind` says what they are ("shared schemes", "schemes", "user data folders"),
  // `name` and `otherName` are the two names (`otherName` is left out of the message when it is
  // spelt the same), and `user` the user whose schemes they are (empty otherwise).
  static TesselWritingError duplicateName(std::string user, std::string kind, std::string name,
                                          std::string otherName) {
    TesselWritingErrorPayload payload;
    payload.identifier = std::move(user);
    payload.kind = std::move(kind);
    payload.key = std::move(name);
    if (otherName != payload.key) payload.otherName = std::move(otherName);
    return {Case::duplicateKey, std::move(payload)};
  }

  // A scheme's state in a user's scheme management that the file could not hold as set. The
  // object is the document ("XCSchemeManagement"), named by the user whose file it is (`user`,
  // empty when not known); `scheme` is the scheme's name and `shared` its sharedness.
  //
  // Two states of one scheme: the file would hold both under one key (`key`, the scheme's name
  // with the shared marker for a shared one), and a reload keep only one.
  static TesselWritingError duplicateSchemeState(std::string user, std::string scheme, bool shared, std::string key) {
    TesselWritingErrorPayload payload;
    payload.identifier = std::move(user);
    payload.kind = "XCSchemeManagement";
    payload.key = std::move(key);
    payload.inKey = true;
    payload.scheme = std::move(scheme);
    payload.shared = shared;
    return {Case::duplicateKey, std::move(payload)};
  }
  // A scheme's name that the file's reader would read back otherwise, standing as a key in
  // "SchemeUserState": `reason` says why, as a phrase that follows "the name".
  static TesselWritingError invalidSchemeName(std::string user, std::string scheme, bool shared, std::string reason) {
    TesselWritingErrorPayload payload;
    payload.identifier = std::move(user);
    payload.kind = "XCSchemeManagement";
    payload.key = "SchemeUserState";
    payload.inKey = true;
    payload.reason = std::move(reason);
    payload.scheme = std::move(scheme);
    payload.shared = shared;
    return {Case::invalidText, std::move(payload)};
  }

  const std::string& className() const { return payload().className; }
  const std::string& expected() const { return payload().expected; }
  const std::string& identifier() const { return payload().identifier; }
  const std::string& objectKind() const { return payload().kind; }
  const std::string& key() const { return payload().key; }
  bool inKey() const { return payload().inKey; }
  platform::TextFault fault() const { return payload().fault; }
  const std::string& reason() const { return payload().reason; }
  const std::string& otherName() const { return payload().otherName; }
  const std::optional<std::string>& scheme() const { return payload().scheme; }
  bool shared() const { return payload().shared; }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;

  static TesselWritingError invalidText(std::string identifier, std::string kind, std::string key, bool inKey,
                                        platform::TextFault fault, std::string reason) {
    TesselWritingErrorPayload payload;
    payload.identifier = std::move(identifier);
    payload.kind = std::move(kind);
    payload.key = std::move(key);
    payload.inKey = inKey;
    payload.fault = fault;
    payload.reason = std::move(reason);
    return {Case::invalidText, std::move(payload)};
  }
};

}  // namespace tessel
