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
  // Identifiers of 24 characters, the length Xcode writes, are kept as their bytes (three words)
  // with their references in an open-addressed table (a free slot has no reference), so that a
  // lookup reads one slot and compares three words; any other identifier is kept by its text.
  // The references themselves are held in the order they were made, and released in that order
  // (which is the order of their memory), not in the scattered order of the table.
  struct Slot {
    std::array<std::uint64_t, 3> words{};
    std::uint32_t made = 0;  // index + 1 into `made`; 0 for a free slot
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
