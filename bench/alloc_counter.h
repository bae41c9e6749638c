// Heap allocation counter for benchmarks.
//
// Contract: linking alloc_counter.cpp into a binary replaces the global operator new and delete
// (every form) with versions that count each successful allocation; AllocationCount() reads the
// total since start. Benchmarks read it around their timed loop to report allocations per frame.
#pragma once

#include <cstdint>

namespace vek::bench {

/// Heap allocations made through operator new since the program started.
uint64_t AllocationCount();

}  // namespace vek::bench
