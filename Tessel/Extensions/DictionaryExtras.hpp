#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <type_traits>
#include <vector>

#include "Platform/Parallel.hpp"

namespace tessel {

enum class EnumerationOptions {
  none,
  // The block may run on several worker threads at once; it must be safe for that.
  concurrent,
};

// Runs `block(key, value, stop)` for the pairs of a dictionary (any container of key/value pairs: a
// map, or a vector of pairs such as platform::PlistDictionary), each pair at most once. Setting
// `stop` to true ends the enumeration: pairs not yet started are not visited.
//
// A block that throws ends the enumeration too, and after it the failure is rethrown. So that the
// same input reports the same failure with any number of threads and in any scheduling, the failure
// reported is the one of the smallest key: once a pair has failed, only pairs with smaller keys are
// still visited. The result is what a serial run in key order, stopping at the first failure, gives.
// Keys must be ordered by `<`.
template <class Dictionary, class Block>
void enumerateKeysAndObjects(const Dictionary& dictionary, EnumerationOptions options, Block&& block) {
  using Entry = typename Dictionary::value_type;
  using Key = std::remove_cv_t<typename Entry::first_type>;

  std::vector<const Entry*> entries;
  entries.reserve(dictionary.size());
  for (const Entry& entry : dictionary) entries.push_back(&entry);
  if (entries.empty()) return;

  std::atomic<bool> stopped{false};
  std::atomic<bool> failed{false};
  std::mutex failureMutex;
  const Key* failedKey = nullptr;  // guarded by failureMutex
  std::exception_ptr failure;      // guarded by failureMutex
  const std::less<> less;

  auto visit = [&](std::size_t index) {
    if (stopped.load(std::memory_order_relaxed)) return;
    const Entry& entry = *entries[index];
    if (failed.load(std::memory_order_acquire)) {
      std::lock_guard lock(failureMutex);
      if (!less(entry.first, *failedKey)) return;
    }
    bool stop = false;
    try {
      block(entry.first, entry.second, stop);
    } catch (...) {
      std::lock_guard lock(failureMutex);
      if (failedKey == nullptr || less(entry.first, *failedKey)) {
        failedKey = &entry.first;
        failure = std::current_exception();
      }
      failed.store(true, std::memory_order_release);
    }
    if (stop) stopped.store(true, std::memory_order_relaxed);
  };

  if (options == EnumerationOptions::concurrent) {
    platform::parallelFor(entries.size(), visit, 2);
  } else {
    for (std::size_t index = 0; index < entries.size(); ++index) visit(index);
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tessel
