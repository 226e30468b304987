/*
 * Keeps the per-thread memory that sameChains relies on: a count of open LinkChainScope objects,
 * the set of object pairs already proven equal, and a stack of pairs found by walks still in
 * progress. A walk takes a mark, records each pair with found, and then settle either moves the
 * pairs above the mark into the set or drops them.
 */
#include "Tessel/Objects/Equality/LinkChain.hpp"

#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessel {

namespace {

using Pair = std::pair<const void*, const void*>;

struct PairHash {
  std::size_t operator()(const Pair& pair) const noexcept {
    std::size_t a = std::hash<const void*>{}(pair.first);
    std::size_t b = std::hash<const void*>{}(pair.second);
    // Mixes the two pointer hashes asymmetrically, so (a, b) and (b, a) usually land in different
    // buckets.
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  }
};

struct Memory {
  unsigned open = 0;
  std::unordered_set<Pair, PairHash> equal;
  std::vector<Pair> pending;
};

thread_local Memory memory;

}  // namespace

LinkChainScope::LinkChainScope() { ++memory.open; }

LinkChainScope::~LinkChainScope() {
  if (--memory.open == 0) {
    // Swapping with empty containers frees their storage, not just their elements.
    std::unordered_set<Pair, PairHash>().swap(memory.equal);
    std::vector<Pair>().swap(memory.pending);
  }
}

namespace link_chain {

bool known(const void* a, const void* b) { return memory.open && memory.equal.count({a, b}) != 0; }

std::size_t mark() { return memory.pending.size(); }

void found(const void* a, const void* b) {
  if (memory.open) memory.pending.emplace_back(a, b);
}

void settle(std::size_t mark, bool equal) {
  if (!memory.open) return;
  if (equal) memory.equal.insert(memory.pending.begin() + static_cast<std::ptrdiff_t>(mark), memory.pending.end());
  memory.pending.resize(mark);
}

}  // namespace link_chain

}  // namespace tessel
