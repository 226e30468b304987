/*
 * Builds the writing-error message in one of five shapes, chosen by case and payload: a wrong
 * type, a scheme's state, two documents under one name, a key given twice, or a text that cannot
 * be written.
 */
#include "Tessel/Errors/TesselWritingError.hpp"

namespace tessel {

namespace {

// A name from the document as it can stand in a message.
std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  platform::appendReplacingFaults(out, text);
  return out;
}

}  // namespace

std::string TesselWritingError::description() const {
  if (kind() == Case::invalidType) {
    return "Invalid type for object " + className() + " that expects a " + expected();
  }
  // Only the two scheme-state factories set scheme; e.g. "App", shared and given twice, with no
  // user, reads: Cannot write two states of the shared scheme "App".
  if (scheme()) {
    // A bundle holds one scheme-management file a user: the user and the scheme tell which entry.
    std::string text = "Cannot write ";
    text += kind() == Case::duplicateKey ? "two states of the " : "the state of the ";
    text += shared() ? "shared scheme \"" : "scheme \"";
    text += printable(*scheme()) + "\"";
    if (!identifier().empty()) text += " for the user \"" + printable(identifier()) + "\"";
    if (kind() == Case::invalidText) text += ": the name " + reason();
    return text;
  }
  // duplicateName leaves inKey false while duplicateKey sets it, so this branch is the
  // two-documents case.
  if (kind() == Case::duplicateKey && !inKey()) {
    std::string text = "Cannot write two " + objectKind() + " named \"" + printable(key()) + "\"";
    if (!otherName().empty()) text += " and \"" + printable(otherName()) + "\"";
    if (!identifier().empty()) text += " for the user \"" + printable(identifier()) + "\"";
    // otherName is kept only when it is spelt differently, so this remark appears only then.
    if (!otherName().empty()) text += ": a Mac's disk takes them for one name";
    return text;
  }
  if (kind() == Case::duplicateKey) {
    std::string text = "Cannot write the key \"" + printable(key()) + "\" twice in one dictionary";
    if (!objectKind().empty()) text += " of " + printable(objectKind());
    if (!identifier().empty()) text += " " + printable(identifier());
    return text;
  }
  // The rest is invalidText from the public factories; e.g. key "name" outside a key, kind
  // "PBXGroup" and reason "holds a line break" read: Cannot write the text of "name" of PBXGroup:
  // the text holds a line break.
  std::string text = "Cannot write ";
  if (inKey()) {
    text += key().empty() ? "a key" : "a key in \"" + printable(key()) + "\"";
  } else {
    text += key().empty() ? "the text" : "the text of \"" + printable(key()) + "\"";
  }
  text += " of " + printable(objectKind());
  if (!identifier().empty()) text += " " + printable(identifier());
  text += ": the ";
  text += inKey() ? "key " : "text ";
  text += reason();
  return text;
}

}  // namespace tessel
