/*
 * Splits an index range into chunks and runs a body over them, through TBB's parallel_for or,
 * under ThreadSanitizer, on plain threads that each take one chunk. setMaxThreads sets a
 * process-wide limit: a TBB global_control object, which exists only while the limit is nonzero,
 * caps TBB's parallelism, and an atomic copy of the limit is read without the mutex by maxThreads
 * and by every run. A limit of 1 makes every run serial, even under ThreadSanitizer.
 */
#include "Platform/Parallel.hpp"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// ThreadSanitizer cannot see the synchronisation inside the TBB that Debian ships, so under it the
// loop runs on plain threads, whose hand-offs it understands.
#if defined(__SANITIZE_THREAD__)
#define PLATFORM_PLAIN_THREADS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PLATFORM_PLAIN_THREADS 1
#endif
#endif

namespace platform {

namespace {

std::mutex limitMutex;
std::unique_ptr<tbb::global_control> limitControl;  // guarded by limitMutex
std::atomic<std::size_t> limit{0};

}  // namespace

void setMaxThreads(std::size_t count) {
  std::lock_guard lock(limitMutex);
  // The old control is destroyed before the new one is made, because TBB applies the smallest of
  // the live controls and a raised limit would otherwise have no effect.
  limitControl.reset();
  if (count > 0) {
    limitControl = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, count);
  }
  limit.store(count);
}

std::size_t maxThreads() {
  const std::size_t set = limit.load();
  if (set > 0) return set;
  // With no limit set, TBB's own current maximum is reported.
  return tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
}

void parallelForChunks(std::size_t count, const std::function<void(std::size_t, std::size_t)>& body,
                       std::size_t serialBelow) {
  if (count == 0) return;
  // With the default serialBelow of 0 only the thread limit can force the serial path.
  if (count < serialBelow || limit.load() == 1) {
    body(0, count);
    return;
  }
#ifdef PLATFORM_PLAIN_THREADS
  // hardware_concurrency may report 0, so there are at least two workers. Example: count 10 on 4
  // cores gives 4 workers with chunks [0,2), [2,5), [5,7) and [7,10), which cover the range
  // exactly.
  const std::size_t workers = std::min<std::size_t>(count, std::max(2u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  std::mutex failureMutex;
  std::exception_ptr failure;
  for (std::size_t worker = 0; worker < workers; ++worker) {
    threads.emplace_back([&, worker] {
      try {
        body(count * worker / workers, count * (worker + 1) / workers);
      } catch (...) {
        std::lock_guard lock(failureMutex);
        // Only the first exception caught is kept, and later ones are dropped.
        if (!failure) failure = std::current_exception();
      }
    });
  }
  // Every thread is joined before any rethrow, because the workers capture locals of this frame by
  // reference.
  for (auto& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
#else
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count),
                    [&body](const tbb::blocked_range<std::size_t>& range) { body(range.begin(), range.end()); });
#endif
}

}  // namespace platform
