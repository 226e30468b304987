#pragma once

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
  platform::TextFault fault = platform::TextFault::none;
  // invalidText of a text whose characters the document holds but that holds a marker of its
  // format: the marker.
  std::string marker;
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
    return {Case::invalidType,
            {std::move(className), std::move(expected), {}, {}, {}, false, platform::TextFault::none, {}}};
  }
  // A text (or, with `inKey`, a dictionary key) that holds a zero character, is not valid UTF-8 or,
  // in an XML document, holds a character XML cannot hold, or that a settings file would read back
  // otherwise (`fault` tells which). The object is named by its identifier
  // and kind (a project-file object), or by its kind alone (an XML document's element, a settings
  // document); `key` is the innermost key (or attribute) under which the text stands, empty for
  // an element's own text or an object's identifier.
  static TesselWritingError invalidText(std::string identifier, std::string kind, std::string key, bool inKey,
                                        platform::TextFault fault) {
    return {Case::invalidText, {{}, {}, std::move(identifier), std::move(kind), std::move(key), inKey, fault, {}}};
  }
  // A text (or, with `inKey`, a dictionary key) of a document whose characters are fine (`fault` is
  // none) but that holds `marker`, a text to which the document's reader gives a meaning of its
  // own, so that it would read back otherwise: a scheme name holding the shared marker in a
  // scheme-management key. The document is named by its kind; `key` is as for invalidText.
  static TesselWritingError invalidTextHoldingMarker(std::string kind, std::string key, bool inKey,
                                                     std::string marker) {
    return {Case::invalidText,
            {{}, {}, {}, std::move(kind), std::move(key), inKey, platform::TextFault::none, std::move(marker)}};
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
  // data folders): one file would be written twice, and the first document lost. `kind` says what
  // they are ("shared schemes", "schemes", "user data folders"), `name` is the name they share, and
  // `user` the user whose schemes they are (empty otherwise).
  static TesselWritingError duplicateName(std::string user, std::string kind, std::string name) {
    TesselWritingErrorPayload payload;
    payload.identifier = std::move(user);
    payload.kind = std::move(kind);
    payload.key = std::move(name);
    return {Case::duplicateKey, std::move(payload)};
  }

  const std::string& className() const { return payload().className; }
  const std::string& expected() const { return payload().expected; }
  const std::string& identifier() const { return payload().identifier; }
  const std::string& objectKind() const { return payload().kind; }
  const std::string& key() const { return payload().key; }
  bool inKey() const { return payload().inKey; }
  platform::TextFault fault() const { return payload().fault; }
  const std::string& marker() const { return payload().marker; }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
