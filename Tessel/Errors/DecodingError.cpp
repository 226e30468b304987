/*
 * Each factory fills the object, key and detail that its case needs, and description() builds the
 * user's message from those three fields.
 */
#include "Tessel/Errors/DecodingError.hpp"

namespace tessel {

DecodingError DecodingError::keyNotFound(std::string object, std::string key) {
  // keyNotFound carries no detail, so its message uses only the object and the key.
  return DecodingError(Case::keyNotFound, std::move(object), std::move(key), "");
}

DecodingError DecodingError::typeMismatch(std::string object, std::string key, std::string expected,
                                          std::string found) {
  // The detail becomes the phrase in parentheses, e.g. expected "string" and found "array" read
  // "(expected string but found array)".
  return DecodingError(Case::typeMismatch, std::move(object), std::move(key),
                       "expected " + std::move(expected) + " but found " + std::move(found));
}

DecodingError DecodingError::dataCorrupted(std::string object, std::string key, std::string detail) {
  return DecodingError(Case::dataCorrupted, std::move(object), std::move(key), std::move(detail));
}

std::string DecodingError::description() const {
  std::string text = "Cannot read ";
  // An empty object means it is not known, so the message names the whole project file instead.
  text += object_.empty() ? std::string("the project file") : "object " + object_;
  switch (kind_) {
    case Case::keyNotFound:
      return text + ": the key \"" + key_ + "\" is missing.";
    case Case::typeMismatch:
      return text + ": the value of \"" + key_ + "\" has the wrong type (" + detail_ + ").";
    case Case::dataCorrupted:
      return text + ": the value of \"" + key_ + "\" is invalid: " + detail_;
  }
  // Reached only for a kind outside the three cases, and ends the sentence without a reason.
  return text;
}

}  // namespace tessel
