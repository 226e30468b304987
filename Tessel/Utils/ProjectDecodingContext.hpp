#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tessel/Objects/Project/PBXObjectReference.hpp"

namespace tessel {

class PBXObjects;

// One shared reference per identifier for a whole document, so that every place that names an
// object holds the same reference instance. Safe to use from several decoding threads at once.
class PBXObjectReferenceRepository {
 public:
  // The reference for the identifier; made on first request as a permanent reference linked to
  // the given store.
  ReferencePtr getOrCreate(std::string_view identifier, const std::shared_ptr<PBXObjects>& objects);
  std::size_t size() const;
  // Room for about this many identifiers, so that a large file does not rehash while it is read.
  void reserve(std::size_t count);

 private:
  // Split by identifier hash so that threads naming different objects seldom wait on each other.
  // Looks identifiers up without making a string of them first.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  // Identifiers of 24 characters, the length Xcode writes, are found through an open-addressed
  // table of small slots (a free slot has no reference): 32 bits of the identifier's hash and
  // where its reference is. The references themselves are held in the order they were made, and
  // released in that order (the order of their memory). A lookup reads one slot, in a table small
  // enough to stay in the cache, and compares the text only where the hashes agree, in the
  // reference that it then hands out anyway.
  struct Slot {
    std::uint32_t made = 0;  // index + 1 into `made`; 0 for a free slot
    std::uint32_t hash = 0;  // also where the slot belongs: its low bits
  };
  struct Shard {
    mutable std::mutex lock;
    std::vector<Slot> slots;  // a power of two in size, at most half full
    std::vector<ReferencePtr> made;
    // Keyed by the reference's own identifier text, which does not change while a document is read.
    std::unordered_map<std::string_view, ReferencePtr, Hash> references;
  };
  static constexpr std::size_t kShards = 16;
  static void grow(Shard& shard, std::size_t count);
  std::array<Shard, kShards> shards_;
};

// What every decoding step of one document shares: the reference repository and the store that
// decoded references link to (the document's own store).
class ProjectDecodingContext {
 public:
  explicit ProjectDecodingContext(std::shared_ptr<PBXObjects> objects);

  PBXObjectReferenceRepository& objectReferenceRepository() { return repository_; }
  const std::shared_ptr<PBXObjects>& objects() const { return objects_; }

 private:
  PBXObjectReferenceRepository repository_;
  std::shared_ptr<PBXObjects> objects_;
};

}  // namespace tessel
