#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Runs `body(begin, end)` over chunks that together cover [0, count) exactly once, on the worker
// threads of the process's pool, and returns when all are done. The run is serial, on the calling
// thread and in one chunk, when `count` is below `serialBelow` or the thread limit is 1.
// An exception thrown by the body stops the chunks not yet started and is rethrown to the caller
// (the first one, when several chunks fail at once).
void parallelForChunks(std::size_t count, const std::function<void(std::size_t begin, std::size_t end)>& body,
                       std::size_t serialBelow = 0);

// Runs `body(index)` for every index of [0, count), as parallelForChunks does.
template <class Body>
void parallelFor(std::size_t count, Body&& body, std::size_t serialBelow = 0) {
  parallelForChunks(
      count,
      [&body](std::size_t begin, std::size_t end) {
        for (std::size_t index = begin; index < end; ++index) body(index);
      },
      serialBelow);
}

// Limits the threads that parallel runs use, for the whole process (1 makes every run serial);
// 0 restores the default, one per available core.
void setMaxThreads(std::size_t count);
// The limit in force: the set one, or the default when none is set.
std::size_t maxThreads();

}  // namespace platform
