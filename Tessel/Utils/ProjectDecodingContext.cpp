#include "Tessel/Utils/ProjectDecodingContext.hpp"

#include <functional>

#include "Tessel/Objects/Project/PBXObjects.hpp"

namespace tessel {

ReferencePtr PBXObjectReferenceRepository::getOrCreate(std::string_view identifier,
                                                       const std::shared_ptr<PBXObjects>& objects) {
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
    total += shard.references.size();
  }
  return total;
}

void PBXObjectReferenceRepository::reserve(std::size_t count) {
  for (auto& shard : shards_) {
    std::lock_guard guard(shard.lock);
    shard.references.reserve(count / kShards + 1);
  }
}

ProjectDecodingContext::ProjectDecodingContext(std::shared_ptr<PBXObjects> objects)
    : objects_(objects ? std::move(objects) : PBXObjects::make()) {}

}  // namespace tessel
