#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Tessel/Extensions/XMLElement.hpp"
#include "Tessel/Scheme/XCSchemeBuildableReference.hpp"
#include "Tessel/Scheme/XCSchemeRunnable.hpp"

// The reading and writing that the elements of a scheme share. Each part of a scheme declares its
// attributes once, as a table of fields (attribute name, member, value when the attribute is
// missing, and when it is written); `readAttributes` and `writeAttributes` run the table in both
// directions. Included only by the scheme's sources.
namespace tessel::schemeXML {

inline constexpr std::string_view kYes = "YES";
inline constexpr std::string_view kNo = "NO";

// When a field's attribute is written.
enum class Written {
  always,
  whenTrue,        // a false flag is left out
  whenFalse,       // a true flag is left out
  whenNotDefault,  // a value equal to the field's default is left out
};

// A text attribute; a missing one reads as `absent`. Always written, the empty text included.
template <class Owner>
struct Text {
  std::string_view name;
  std::string Owner::*member;
  std::string_view absent;

  void read(const XMLElement& element, Owner& owner) const {
    owner.*member = element.attribute(name).value_or(std::string(absent));
  }
  void write(XMLElement& element, const Owner& owner) const { element.setAttribute(std::string(name), owner.*member); }
};

// An optional text attribute: absent when missing, written when present.
template <class Owner>
struct OptionalText {
  std::string_view name;
  std::optional<std::string> Owner::*member;

  void read(const XMLElement& element, Owner& owner) const { owner.*member = element.attribute(name); }
  void write(XMLElement& element, const Owner& owner) const {
    if (const auto& value = owner.*member) element.setAttribute(std::string(name), *value);
  }
};

// A truth value. A present attribute is true exactly when its text is `trueText`; with
// `falseOnlyForFalseText` it is instead false exactly when its text is `falseText`. Any other text
// is never an error.
template <class Owner>
struct Flag {
  std::string_view name;
  bool Owner::*member;
  bool absent;
  Written written;
  std::string_view trueText = kYes;
  std::string_view falseText = kNo;
  bool falseOnlyForFalseText = false;

  void read(const XMLElement& element, Owner& owner) const {
    auto text = element.attribute(name);
    if (!text) {
      owner.*member = absent;
    } else {
      owner.*member = falseOnlyForFalseText ? *text != falseText : *text == trueText;
    }
  }
  void write(XMLElement& element, const Owner& owner) const {
    bool value = owner.*member;
    if ((written == Written::whenTrue && !value) || (written == Written::whenFalse && value) ||
        (written == Written::whenNotDefault && value == absent)) {
      return;
    }
    element.setAttribute(std::string(name), std::string(value ? trueText : falseText));
  }
};

// An optional truth value, written as "YES" or "NO" when present. A present attribute is true for
// "YES", and also for "Yes" when `capitalisedIsTrue`; a missing one reads as `absent`.
template <class Owner>
struct OptionalFlag {
  std::string_view name;
  std::optional<bool> Owner::*member;
  bool capitalisedIsTrue = false;
  std::optional<bool> absent = std::nullopt;

  void read(const XMLElement& element, Owner& owner) const {
    auto text = element.attribute(name);
    if (!text) {
      owner.*member = absent;
    } else {
      owner.*member = *text == kYes || (capitalisedIsTrue && *text == "Yes");
    }
  }
  void write(XMLElement& element, const Owner& owner) const {
    if (const auto& value = owner.*member) element.setAttribute(std::string(name), std::string(*value ? kYes : kNo));
  }
};

// The cases of an enumeration with their texts in the file.
template <class E>
using RawValues = std::span<const std::pair<E, std::string_view>>;

template <class E>
std::string_view rawValueOf(RawValues<E> table, E value) {
  for (const auto& [candidate, text] : table) {
    if (candidate == value) return text;
  }
  return {};
}

template <class E>
std::optional<E> caseOf(RawValues<E> table, std::string_view text) {
  for (const auto& [value, candidate] : table) {
    if (candidate == text) return value;
  }
  return std::nullopt;
}

// An enumeration written as its raw text; a missing attribute or a text of no case reads as `absent`.
template <class Owner, class E>
struct RawValue {
  std::string_view name;
  E Owner::*member;
  RawValues<E> table;
  E absent;
  Written written;  // always or whenNotDefault

  void read(const XMLElement& element, Owner& owner) const {
    auto text = element.attribute(name);
    owner.*member = (text ? caseOf(table, *text) : std::nullopt).value_or(absent);
  }
  void write(XMLElement& element, const Owner& owner) const {
    if (written == Written::whenNotDefault && owner.*member == absent) return;
    element.setAttribute(std::string(name), std::string(rawValueOf(table, owner.*member)));
  }
};

// An optional enumeration; a missing attribute or a text of no case reads as absent. Written when
// present, or only for the case `onlyWritten` when that is set.
template <class Owner, class E>
struct OptionalRawValue {
  std::string_view name;
  std::optional<E> Owner::*member;
  RawValues<E> table;
  std::optional<E> onlyWritten = std::nullopt;

  void read(const XMLElement& element, Owner& owner) const {
    auto text = element.attribute(name);
    owner.*member = text ? caseOf(table, *text) : std::nullopt;
  }
  void write(XMLElement& element, const Owner& owner) const {
    const auto& value = owner.*member;
    if (!value || (onlyWritten && *value != *onlyWritten)) return;
    element.setAttribute(std::string(name), std::string(rawValueOf(table, *value)));
  }
};

template <class Owner, class... Fields>
void readAttributes(const XMLElement& element, Owner& owner, const std::tuple<Fields...>& fields) {
  std::apply([&](const auto&... field) { (field.read(element, owner), ...); }, fields);
}

template <class Owner, class... Fields>
void writeAttributes(XMLElement& element, const Owner& owner, const std::tuple<Fields...>& fields) {
  std::apply([&](const auto&... field) { (field.write(element, owner), ...); }, fields);
}

// An action's runnable: its first "BuildableProductRunnable" child, else its first
// "RemoteRunnable" child, else none. Children of other names (a plain "Runnable") are not read.
XCSchemeRunnablePointer readRunnable(const XMLElement& action);

// The buildable reference of an action's first "MacroExpansion" child; none when that child has no
// "BuildableReference". Throws the reference's XCSchemeError::missing.
std::optional<XCSchemeBuildableReference> readMacroExpansion(const XMLElement& action);
// A "MacroExpansion" element holding the reference.
XMLElement macroExpansionElement(const XCSchemeBuildableReference& reference);

// The attribute's text; XCSchemeError::missing(name) when the element lacks it.
std::string requiredAttribute(const XMLElement& element, std::string_view name);

// Every `item` child of the first `container` child, each read by `read`, in document order.
template <class Read>
auto readItems(const XMLElement& parent, std::string_view container, std::string_view item, Read read) {
  std::vector<std::remove_cvref_t<std::invoke_result_t<Read, const XMLElement&>>> items;
  for (const auto* child : parent.child(container).children(item)) items.push_back(read(*child));
  return items;
}

// The first child of that name read by `read`; none when there is no such child.
template <class Read>
auto readOptionalChild(const XMLElement& parent, std::string_view name, Read read)
    -> std::optional<std::remove_cvref_t<std::invoke_result_t<Read, const XMLElement&>>> {
  const auto& child = parent.child(name);
  if (child.isNotFound()) return std::nullopt;
  return read(child);
}

// A container element holding one element per item, made by `write`, in list order.
template <class T, class Write>
XMLElement itemsElement(std::string container, const std::vector<T>& items, Write write) {
  XMLElement element(std::move(container));
  for (const auto& item : items) element.addChild(write(item));
  return element;
}

}  // namespace tessel::schemeXML
