#pragma once

#include <cstddef>
#include <memory>

namespace tessel {

// While one is open on a thread, the pairs of objects that a chain comparison has found equal
// (with everything their links lead to) are remembered, so that comparing a whole store walks each
// chain of links once, instead of once for every object on it. Scopes nest; the outermost one
// forgets the pairs when it closes. Objects must stay alive and unchanged while a scope is open.
class LinkChainScope {
 public:
  LinkChainScope();
  ~LinkChainScope();
  LinkChainScope(const LinkChainScope&) = delete;
  LinkChainScope& operator=(const LinkChainScope&) = delete;
};

namespace link_chain {
// What sameChains keeps in the open scope; each does nothing (or answers false) when none is open.
bool known(const void* a, const void* b);
std::size_t mark();
void found(const void* a, const void* b);
// Keeps the pairs found since `mark` (the walk ended equal), or drops them.
void settle(std::size_t mark, bool equal);
}  // namespace link_chain

// Compares two chains of links (a file element's parent groups, say) pair by pair, starting at x
// and y: `same` compares one pair without its link, `next` follows an object's link. The chains
// are equal when every pair is, and they end together or start repeating the same pairs (links
// that loop: every pair ahead has been compared already). Iterative, so no depth of nesting can
// exhaust the stack, and linear in the length of the chains.
template <class T, class Same, class Next>
bool sameChains(std::shared_ptr<T> x, std::shared_ptr<T> y, const Same& same, const Next& next) {
  const std::size_t start = link_chain::mark();
  // The pairs repeat once the walk meets a pair it has marked (Brent's cycle detection: the mark
  // moves ahead at every power of two steps, so it soon lies within any loop).
  std::shared_ptr<T> markX;
  std::shared_ptr<T> markY;
  std::size_t power = 1;
  std::size_t steps = 0;
  bool equal = true;
  while (x && y) {
    if (link_chain::known(x.get(), y.get())) break;
    if (!same(*x, *y)) {
      equal = false;
      break;
    }
    link_chain::found(x.get(), y.get());
    if (steps == power) {
      markX = x;
      markY = y;
      power *= 2;
      steps = 0;
    }
    x = next(*x);
    y = next(*y);
    ++steps;
    if (x == markX && y == markY) break;
  }
  if (equal) equal = !x == !y;
  link_chain::settle(start, equal);
  return equal;
}

}  // namespace tessel
