#include "Platform/PropertyList.hpp"

namespace platform {

const PropertyList* PropertyList::find(std::string_view key) const {
  if (auto entries = dictionary()) {
    for (const auto& [name, value] : *entries) {
      if (name == key) return &value;
    }
  }
  return nullptr;
}

const char* typeName(PropertyList::Type type) {
  switch (type) {
    case PropertyList::Type::string: return "string";
    case PropertyList::Type::integer: return "integer";
    case PropertyList::Type::real: return "real";
    case PropertyList::Type::boolean: return "boolean";
    case PropertyList::Type::date: return "date";
    case PropertyList::Type::data: return "data";
    case PropertyList::Type::array: return "array";
    case PropertyList::Type::dictionary: return "dictionary";
  }
  return "value";
}

}  // namespace platform
