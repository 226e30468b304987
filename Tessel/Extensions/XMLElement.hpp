#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

// One element of an XML document: a name, attributes, an optional text value and the child
// elements in document order. The bundle documents read their trees through it and build the trees
// they print with it.
//
// A lookup of a child that is not there gives the shared "not found" element: no attributes, no
// children, no value. Readers therefore never fail on a missing child; its fields take their
// defaults.
class XMLElement {
 public:
  // Attribute names in code-point order (byte order of UTF-8), which is the order the printer
  // uses for attributes that have no fixed place.
  using Attributes = std::map<std::string, std::string, std::less<>>;

  XMLElement() = default;
  explicit XMLElement(std::string name, Attributes attributes = {},
                      std::optional<std::string> value = std::nullopt)
      : name_(std::move(name)), attributes_(std::move(attributes)), value_(std::move(value)) {}

  const std::string& name() const { return name_; }
  const Attributes& attributes() const { return attributes_; }
  Attributes& attributes() { return attributes_; }
  // The element's text with surrounding white space trimmed; none when there is no text left.
  const std::optional<std::string>& value() const { return value_; }
  void setValue(std::optional<std::string> value) { value_ = std::move(value); }

  // The attribute's value; none when the element does not have it.
  std::optional<std::string> attribute(std::string_view name) const;
  void setAttribute(std::string name, std::string value);

  const std::vector<XMLElement>& children() const { return children_; }
  std::vector<XMLElement>& children() { return children_; }
  // Appends a child and returns it.
  XMLElement& addChild(XMLElement child);

  // The first child of that name, or the not-found element.
  const XMLElement& child(std::string_view name) const;
  // Every child of that name, in document order (none for the not-found element).
  std::vector<const XMLElement*> children(std::string_view name) const;

  // True only for the element that stands for a missing child.
  bool isNotFound() const { return this == &notFound(); }
  static const XMLElement& notFound();

  bool operator==(const XMLElement& other) const;

 private:
  std::string name_;
  Attributes attributes_;
  std::optional<std::string> value_;
  std::vector<XMLElement> children_;
};

}  // namespace tessel
