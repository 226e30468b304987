#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/PropertyList.hpp"

namespace platform {

// A property list held as two flat tables, its values and the links from containers to their
// members, so that reading a large document costs no allocation per value. Texts point into the
// bytes the tree was read from, which must outlive it; only texts with escapes (and data) are held
// by the tree itself.
class PropertyListTree {
 public:
  using Index = std::uint32_t;

  // Small, as a large file has hundreds of thousands: only the member of the union that the type
  // names is set.
  struct Node {
    PropertyList::Type type = PropertyList::Type::string;
    // An integer above the signed 64-bit range, held in `unsignedInteger`.
    bool largeInteger = false;
    // Arrays and dictionaries: their members are links [first, first + count).
    Index count = 0;
    union {
      // Strings; the raw bytes of data.
      std::string_view text{};
      Index first;
      // Integers; Booleans as 0 and 1.
      std::int64_t integer;
      std::uint64_t unsignedInteger;
      // Reals; dates as seconds since the property-list epoch.
      double real;
    };
  };

  // A member of a container: its key (empty in an array) and its value, in 16 bytes.
  struct Link {
    Link(std::string_view key, Index node)
        : keyData(key.data()), keySize(static_cast<std::uint32_t>(key.size())), node(node) {}
    std::string_view key() const { return {keyData, keySize}; }

    const char* keyData;
    std::uint32_t keySize;
    Index node;
  };

  PropertyListTree() = default;
  PropertyListTree(PropertyListTree&&) = default;
  PropertyListTree& operator=(PropertyListTree&&) = default;

  // The tree of a value: every text held by the tree.
  static PropertyListTree of(const PropertyList& value);

  const Node& root() const { return nodes_[root_]; }
  std::span<const Link> members(const Node& container) const {
    return {links_.data() + container.first, container.count};
  }
  const Node& node(Index index) const { return nodes_[index]; }
  // The value under a key of a dictionary; null when the node is no dictionary or has no such key.
  const Node* find(const Node& dictionary, std::string_view key) const;

  // True when every text and key is known to be valid UTF-8 without zero characters, so that a
  // reader of the tree need not check them again; false when nothing is known.
  bool textsChecked() const { return textsChecked_; }
  void setTextsChecked(bool checked) { textsChecked_ = checked; }

  // The value as a self-contained property list.
  PropertyList value(const Node& node) const;

  // Building, for the readers.
  void reserve(std::size_t nodes, std::size_t links) {
    nodes_.reserve(nodes);
    links_.reserve(links);
  }
  Index add(const Node& node) {
    nodes_.push_back(node);
    return static_cast<Index>(nodes_.size() - 1);
  }
  // A new node of a type (a text node's text set), made in place: a node built on the stack and
  // then copied would wait for its piecewise stores before the copy could read it.
  Index add(PropertyList::Type type, std::string_view text = {}) {
    Node& node = nodes_.emplace_back();
    node.type = type;
    node.text = text;
    return static_cast<Index>(nodes_.size() - 1);
  }
  Node& at(Index index) { return nodes_[index]; }
  // Makes the links the members of a container.
  void setMembers(Index container, std::span<const Link> links);
  // Keeps a text for as long as the tree lives.
  std::string_view keep(std::string text);
  void setRoot(Index root) { root_ = root; }

 private:
  Index add(const PropertyList& value);

  std::vector<Node> nodes_;
  std::vector<Link> links_;
  std::deque<std::string> texts_;  // a deque never moves what it holds
  Index root_ = 0;
  bool textsChecked_ = false;
};

}  // namespace platform
