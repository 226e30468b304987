#include "Platform/Parallel.hpp"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace platform {

namespace {

std::mutex limitMutex;
std::unique_ptr<tbb::global_control> limitControl;  // guarded by limitMutex
std::atomic<std::size_t> limit{0};

}  // namespace

void setMaxThreads(std::size_t count) {
  std::lock_guard lock(limitMutex);
  limitControl.reset();
  if (count > 0) {
    limitControl = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, count);
  }
  limit.store(count);
}

std::size_t maxThreads() {
  const std::size_t set = limit.load();
  if (set > 0) return set;
  return tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
}

void parallelForChunks(std::size_t count, const std::function<void(std::size_t, std::size_t)>& body,
                       std::size_t serialBelow) {
  if (count == 0) return;
  if (count < serialBelow || limit.load() == 1) {
    body(0, count);
    return;
  }
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count),
                    [&body](const tbb::blocked_range<std::size_t>& range) { body(range.begin(), range.end()); });
}

}  // namespace platform
