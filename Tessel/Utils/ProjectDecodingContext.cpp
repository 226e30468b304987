/*
 * Implements the sharded reference repository. An identifier of 24 characters is hashed from its
 * three 64-bit words; the hash picks a shard and, shifted, a slot in that shard's open-addressed
 * table, whose slots point into the shard's made list. Other lengths go to the shard's hash map.
 * Each lookup or insertion holds only its own shard's lock.
 */
#include "Tessel/Utils/ProjectDecodingContext.hpp"

#include <bit>
#include <cstring>
#include <functional>

#include "Tessel/Objects/Project/PBXObjects.hpp"

namespace tessel {

namespace {

constexpr std::size_t kWordsLength = 24;

// Precondition: the text has at least 24 characters; getOrCreate calls this only for exactly 24.
std::array<std::uint64_t, 3> wordsOf(std::string_view text) {
  std::array<std::uint64_t, 3> words;
  std::memcpy(words.data(), text.data(), kWordsLength);
  return words;
}

// Identifiers may differ in any few digits (Xcode's in the first eight): every bit is mixed in.
std::uint64_t finalMix(std::uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDULL;
  value ^= value >> 33;
  value *= 0xC4CEB9FE1A85EC53ULL;
  return value ^ (value >> 33);
}

std::uint64_t mix(const std::array<std::uint64_t, 3>& words) {
  return finalMix(words[0] ^ finalMix(words[1] ^ std::rotl(words[2], 32) * 0x9E3779B97F4A7C15ULL));
}

}  // namespace

// The new size is the smallest power of two, at least 64, that is at least twice count: count 100
// gives 256. A table already that large is kept, so the table never shrinks; otherwise occupied
// slots are reinserted by linear probing from their hash's low bits.
void PBXObjectReferenceRepository::grow(Shard& shard, std::size_t count) {
  std::size_t size = 64;
  while (size < count * 2) size *= 2;
  if (size <= shard.slots.size()) return;
  std::vector<Slot> slots(size);
  for (const Slot& slot : shard.slots) {
    if (slot.made == 0) continue;
    std::size_t at = slot.hash & (size - 1);
    while (slots[at].made != 0) at = (at + 1) & (size - 1);
    slots[at] = slot;
  }
  shard.slots = std::move(slots);
  shard.made.reserve(count);
}

ReferencePtr PBXObjectReferenceRepository::getOrCreate(std::string_view identifier,
                                                       const std::shared_ptr<PBXObjects>& objects) {
  if (identifier.size() == kWordsLength) {
    const std::uint64_t mixed = mix(wordsOf(identifier));
    Shard& shard = shards_[mixed % kShards];
    // The shard used the low 4 bits; shifting them out keeps all identifiers of one shard from
    // sharing the same low slot-position bits.
    const auto hash = static_cast<std::uint32_t>(mixed >> 4);
    std::lock_guard guard(shard.lock);
    // Growing before the probe keeps the table at most half full after this insertion, so the
    // probe below always reaches a free slot; the first call grows an empty table to 64.
    if ((shard.made.size() + 1) * 2 > shard.slots.size()) grow(shard, shard.made.size() + 1);
    const std::size_t mask = shard.slots.size() - 1;
    std::size_t at = hash & mask;
    // Probing stops at the first free slot, which is also where a new reference goes.
    for (; shard.slots[at].made != 0; at = (at + 1) & mask) {
      const Slot& slot = shard.slots[at];
      if (slot.hash != hash) continue;
      const ReferencePtr& reference = shard.made[slot.made - 1];
      if (reference->value() == identifier) return reference;
    }
    auto reference = PBXObjectReference::makePermanent(identifier, objects);
    shard.made.push_back(reference);
    // The slot records the new reference's index plus one, so no occupied slot reads as free.
    shard.slots[at] = Slot{static_cast<std::uint32_t>(shard.made.size()), hash};
    return reference;
  }
  const std::size_t hash = Hash{}(identifier);
  Shard& shard = shards_[hash % kShards];
  std::lock_guard guard(shard.lock);
  if (auto found = shard.references.find(identifier); found != shard.references.end()) return found->second;
  auto reference = PBXObjectReference::makePermanent(identifier, objects);
  // The key views the reference's own text, which stays valid while the map holds that reference.
  shard.references.emplace(reference->value(), reference);
  return reference;
}

std::size_t PBXObjectReferenceRepository::size() const {
  std::size_t total = 0;
  for (const auto& shard : shards_) {
    std::lock_guard guard(shard.lock);
    total += shard.made.size() + shard.references.size();
  }
  return total;
}

// Spreads count evenly over the shards: 10000 gives 626 per shard, hence tables of 2048 slots.
void PBXObjectReferenceRepository::reserve(std::size_t count) {
  for (auto& shard : shards_) {
    std::lock_guard guard(shard.lock);
    grow(shard, count / kShards + 1);
  }
}

// A null store is replaced by a new one from PBXObjects::make.
ProjectDecodingContext::ProjectDecodingContext(std::shared_ptr<PBXObjects> objects)
    : objects_(objects ? std::move(objects) : PBXObjects::make()) {}

}  // namespace tessel
