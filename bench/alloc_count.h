// Counts the heap allocations a benchmark makes, so a hot path that allocates shows up in
// its figures (the counter "allocs" is per iteration).
#pragma once

#include <atomic>
#include <cstddef>

namespace bench {
extern std::atomic<std::size_t> allocations;
}
