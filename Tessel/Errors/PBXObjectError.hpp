#pragma once

#include <string>
#include <string_view>

#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// Each case sets only its own fields; the `{}` initialisers let it name just those.
struct PBXObjectErrorPayload {
  std::string element{};    // unknownElement
  std::string type{};       // orphaned
  std::string reference{};  // objectNotFound, orphaned
};

// Objects of a project file: an unknown or missing object kind, a reference that does not
// resolve, an object used before it joins a project, or a store released before use.
class PBXObjectError final : public ErrorEnumeration<PBXObjectError, PBXObjectErrorPayload> {
 public:
  static constexpr std::string_view kName = "PBXObjectError";
  enum class Case { unknownElement, objectNotFound, orphaned, missingIsa, objectsReleased };

  static PBXObjectError unknownElement(std::string element) {
    return {Case::unknownElement, {.element = std::move(element)}};
  }
  static PBXObjectError objectNotFound(std::string reference) {
    return {Case::objectNotFound, {.reference = std::move(reference)}};
  }
  static PBXObjectError orphaned(std::string type, std::string reference) {
    return {Case::orphaned, {.type = std::move(type), .reference = std::move(reference)}};
  }
  static PBXObjectError missingIsa() { return {Case::missingIsa}; }
  static PBXObjectError objectsReleased() { return {Case::objectsReleased}; }

  const std::string& element() const { return payload().element; }
  const std::string& type() const { return payload().type; }
  const std::string& reference() const { return payload().reference; }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
