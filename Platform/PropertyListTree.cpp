/*
 * Holds a property list in two flat tables: one of nodes, and one of links in which each container
 * owns the contiguous run [first, first + count). Building from a value adds each container before
 * its members and fills in its run afterwards. value() walks the same runs back into nested lists,
 * and find scans a dictionary's run in order.
 */
#include "Platform/PropertyListTree.hpp"


namespace platform {

const PropertyListTree::Node* PropertyListTree::find(const Node& dictionary, std::string_view key) const {
  if (dictionary.type != PropertyList::Type::dictionary) return nullptr;
  // Keys are short and mostly differ in length or first letter: those are compared first.
  for (const Link& link : members(dictionary)) {
    // When the sizes are equal and the key is non-empty, keyData[0] lies within the link's key, so
    // the first-letter check reads nothing past it; an empty key skips that check.
    if (link.keySize == key.size() && (key.empty() || link.keyData[0] == key[0]) && link.key() == key) {
      return &nodes_[link.node];
    }
  }
  return nullptr;
}

void PropertyListTree::setMembers(Index container, std::span<const Link> links) {
  Node& node = nodes_[container];
  // Links only ever go on the end of the table, so this container's run starts at the table's
  // current size.
  node.first = static_cast<Index>(links_.size());
  node.count = static_cast<Index>(links.size());
  links_.insert(links_.end(), links.begin(), links.end());
}

std::string_view PropertyListTree::keep(std::string text) { return texts_.emplace_back(std::move(text)); }

PropertyList PropertyListTree::value(const Node& node) const {
  using Type = PropertyList::Type;
  switch (node.type) {
    case Type::string: return PropertyList(std::string(node.text));
    // A value above the signed 64-bit range was stored in the unsigned member, and this flag picks
    // which union member holds it.
    case Type::integer: return node.largeInteger ? PropertyList(node.unsignedInteger) : PropertyList(node.integer);
    case Type::real: return PropertyList(node.real);
    case Type::boolean: return PropertyList(node.integer != 0);
    case Type::date: return PropertyList(PlistDate{node.real});
    case Type::data: return PropertyList(PlistData(node.text.begin(), node.text.end()));
    case Type::array: {
      PlistArray array;
      array.reserve(node.count);
      for (const Link& link : members(node)) array.push_back(value(nodes_[link.node]));
      return PropertyList(std::move(array));
    }
    case Type::dictionary: {
      PlistDictionary dictionary;
      dictionary.reserve(node.count);
      // Entries come out in link order, so the dictionary keeps the order in which its keys were
      // added.
      for (const Link& link : members(node)) dictionary.emplace_back(std::string(link.key()), value(nodes_[link.node]));
      return PropertyList(std::move(dictionary));
    }
  }
  return PropertyList();
}

PropertyListTree::Index PropertyListTree::add(const PropertyList& value) {
  using Type = PropertyList::Type;
  Node node;
  node.type = value.type();
  switch (node.type) {
    case Type::string: node.text = keep(*value.string()); break;
    case Type::integer:
      if (auto large = value.largeInteger()) {
        node.largeInteger = true;
        node.unsignedInteger = *large;
      } else {
        node.integer = *value.integer();
      }
      break;
    case Type::real: node.real = *value.real(); break;
    case Type::boolean: node.integer = *value.boolean() ? 1 : 0; break;
    case Type::date: node.real = value.date()->secondsSinceReferenceDate; break;
    case Type::data: node.text = keep(std::string(value.data()->begin(), value.data()->end())); break;
    case Type::array: {
      // The container gets its index before its members, so it always precedes them. Its links are
      // gathered in a local vector and appended only after every member is added, because nested
      // containers append their own runs in the meantime and this run must stay contiguous.
      const Index index = add(node);
      std::vector<Link> links;
      links.reserve(value.array()->size());
      for (const auto& element : *value.array()) links.push_back({{}, add(element)});
      setMembers(index, links);
      return index;
    }
    case Type::dictionary: {
      const Index index = add(node);
      std::vector<Link> links;
      links.reserve(value.dictionary()->size());
      for (const auto& [key, element] : *value.dictionary()) links.push_back({keep(key), add(element)});
      setMembers(index, links);
      return index;
    }
  }
  return add(node);
}

// Every string, data and key is copied in through keep, so the tree does not depend on `value`
// once built.
PropertyListTree PropertyListTree::of(const PropertyList& value) {
  PropertyListTree tree;
  tree.setRoot(tree.add(value));
  return tree;
}

}  // namespace platform
