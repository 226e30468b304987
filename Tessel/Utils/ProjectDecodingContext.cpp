#include "Tessel/Utils/ProjectDecodingContext.hpp"

#include <functional>

#include "Tessel/Objects/Project/PBXObjects.hpp"

namespace tessel {

namespace {

// The 96-bit number that 24 upper-case hexadecimal digits spell; false for any other text, so
// that every number stands for exactly one text.
constexpr std::array<std::uint8_t, 256> kHexDigits = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(0xFF);
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  return table;
}();

bool hexNumber(std::string_view text, std::uint64_t& high, std::uint32_t& low) {
  if (text.size() != 24) return false;
  std::uint64_t first = 0;
  std::uint32_t second = 0;
  unsigned invalid = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    const unsigned digit = kHexDigits[static_cast<unsigned char>(text[i])];
    invalid |= digit;
    first = first << 4 | (digit & 0xF);
  }
  for (std::size_t i = 16; i < 24; ++i) {
    const unsigned digit = kHexDigits[static_cast<unsigned char>(text[i])];
    invalid |= digit;
    second = second << 4 | (digit & 0xF);
  }
  if (invalid & 0xF0) return false;
  high = first;
  low = second;
  return true;
}

// Identifiers may differ in any few digits (Xcode's in the first eight): every bit is mixed in.
std::uint64_t finalMix(std::uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDULL;
  value ^= value >> 33;
  value *= 0xC4CEB9FE1A85EC53ULL;
  return value ^ (value >> 33);
}

std::uint64_t mix(std::uint64_t high, std::uint32_t low) { return finalMix(high ^ finalMix(low)); }

}  // namespace

void PBXObjectReferenceRepository::grow(Shard& shard, std::size_t count) {
  std::size_t size = 64;
  while (size < count * 2) size *= 2;
  if (size <= shard.slots.size()) return;
  std::vector<Slot> slots(size);
  for (Slot& slot : shard.slots) {
    if (!slot.reference) continue;
    std::size_t at = (mix(slot.high, slot.low) >> 4) & (size - 1);
    while (slots[at].reference) at = (at + 1) & (size - 1);
    slots[at] = std::move(slot);
  }
  shard.slots = std::move(slots);
}

ReferencePtr PBXObjectReferenceRepository::getOrCreate(std::string_view identifier,
                                                       const std::shared_ptr<PBXObjects>& objects) {
  std::uint64_t high = 0;
  std::uint32_t low = 0;
  if (hexNumber(identifier, high, low)) {
    const std::uint64_t hash = mix(high, low);
    Shard& shard = shards_[hash % kShards];
    std::lock_guard guard(shard.lock);
    if ((shard.numbered + 1) * 2 > shard.slots.size()) grow(shard, shard.numbered + 1);
    const std::size_t mask = shard.slots.size() - 1;
    std::size_t at = (hash >> 4) & mask;
    for (; shard.slots[at].reference; at = (at + 1) & mask) {
      const Slot& slot = shard.slots[at];
      if (slot.high == high && slot.low == low) return slot.reference;
    }
    auto reference = PBXObjectReference::makePermanent(std::string(identifier), objects);
    shard.slots[at] = Slot{high, low, reference};
    ++shard.numbered;
    return reference;
  }
  const std::size_t hash = Hash{}(identifier);
  Shard& shard = shards_[hash % kShards];
  std::lock_guard guard(shard.lock);
  if (auto found = shard.references.find(identifier); found != shard.references.end()) return found->second;
  auto reference = PBXObjectReference::makePermanent(std::string(identifier), objects);
  shard.references.emplace(reference->value(), reference);
  return reference;
}

std::size_t PBXObjectReferenceRepository::size() const {
  std::size_t total = 0;
  for (const auto& shard : shards_) {
    std::lock_guard guard(shard.lock);
    total += shard.numbered + shard.references.size();
  }
  return total;
}

void PBXObjectReferenceRepository::reserve(std::size_t count) {
  for (auto& shard : shards_) {
    std::lock_guard guard(shard.lock);
    grow(shard, count / kShards + 1);
  }
}

ProjectDecodingContext::ProjectDecodingContext(std::shared_ptr<PBXObjects> objects)
    : objects_(objects ? std::move(objects) : PBXObjects::make()) {}

}  // namespace tessel
