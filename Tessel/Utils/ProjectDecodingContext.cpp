#include "Tessel/Utils/ProjectDecodingContext.hpp"

#include <bit>
#include <cstring>
#include <functional>

#include "Tessel/Objects/Project/PBXObjects.hpp"

namespace tessel {

namespace {

// The 96-bit number that 24 upper-case hexadecimal digits spell; false for any other text, so
// that every number stands for exactly one text. Eight digits are read at once, as the bytes of
// one 64-bit word: every lookup of an identifier starts here.
constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;

bool hexWord(const char* text, std::uint32_t& value) {
  std::uint64_t word;
  std::memcpy(&word, text, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);  // first digit in the low byte
  // Each byte below 0x80, so that adding to every byte at once carries into none: a byte's top bit
  // then tells whether it reached a bound.
  const std::uint64_t top = 0x80 * kEachByte;
  const std::uint64_t atLeast0 = word + (0x80 - '0') * kEachByte;
  const std::uint64_t past9 = word + (0x80 - '9' - 1) * kEachByte;
  const std::uint64_t atLeastA = word + (0x80 - 'A') * kEachByte;
  const std::uint64_t pastF = word + (0x80 - 'F' - 1) * kEachByte;
  const std::uint64_t digit = (atLeast0 & ~past9) | (atLeastA & ~pastF);
  if ((word & top) != 0 || (digit & top) != top) return false;
  // Digits are 0x30-0x39 and letters 0x41-0x46: the low four bits, plus 9 for a letter.
  std::uint64_t nibbles = (word & 0x0F * kEachByte) + ((word >> 6) & kEachByte) * 9;
  // The first digit is the most significant: gather the nibbles from the top byte down.
  nibbles = __builtin_bswap64(nibbles);
  nibbles = (nibbles | nibbles >> 4) & 0x00FF00FF00FF00FFULL;
  nibbles = (nibbles | nibbles >> 8) & 0x0000FFFF0000FFFFULL;
  value = static_cast<std::uint32_t>(nibbles | nibbles >> 16);
  return true;
}

bool hexNumber(std::string_view text, std::uint64_t& high, std::uint32_t& low) {
  if (text.size() != 24) return false;
  std::uint32_t first = 0, second = 0, third = 0;
  if (!hexWord(text.data(), first) || !hexWord(text.data() + 8, second) || !hexWord(text.data() + 16, third)) {
    return false;
  }
  high = std::uint64_t{first} << 32 | second;
  low = third;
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
