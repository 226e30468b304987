/*
 * Aggregate targets equal only other aggregate targets whose shared target fields are equal.
 */
#include "Tessel/Objects/Targets/PBXAggregateTarget.hpp"

namespace tessel {

bool PBXAggregateTarget::isEqual(const PBXObject& other) const {
  return dynamic_cast<const PBXAggregateTarget*>(&other) && PBXTarget::isEqual(other);
}

}  // namespace tessel
