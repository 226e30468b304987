#include "Tessel/Utils/ProjectDecodingContext.hpp"

#include <functional>

#include "Tessel/Objects/Project/PBXObjects.hpp"

namespace tessel {

ReferencePtr PBXObjectReferenceRepository::getOrCreate(std::string_view identifier,
                                                       const std::shared_ptr<PBXObjects>& objects) {
  Shard& shard = shards_[std::hash<std::string_view>{}(identifier) % kShards];
  std::lock_guard guard(shard.lock);
  auto [it, inserted] = shard.references.try_emplace(std::string(identifier));
  if (inserted) it->second = PBXObjectReference::makePermanent(it->first, objects);
  return it->second;
}

std::size_t PBXObjectReferenceRepository::size() const {
  std::size_t total = 0;
  for (const auto& shard : shards_) {
    std::lock_guard guard(shard.lock);
    total += shard.references.size();
  }
  return total;
}

ProjectDecodingContext::ProjectDecodingContext(std::shared_ptr<PBXObjects> objects)
    : objects_(objects ? std::move(objects) : PBXObjects::make()) {}

}  // namespace tessel
