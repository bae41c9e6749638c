// Heap allocation counter for benchmarks.
//
// Contract: linking alloc_counter.cpp into a binary replaces the global operator new and delete
// (every form) with versions that count each successful allocation and each release of one;
// AllocationCount() reads the total since start. Benchmarks read it around their timed loop to
// report allocations per frame; leak checks compare LiveAllocations() and LiveBytes() (blocks made
// through operator new and not yet released, and their usable size) between two points.
#pragma once

#include <cstdint>

namespace vek::bench {

/// Heap allocations made through operator new since the program started.
uint64_t AllocationCount();
/// Blocks made through operator new and not released yet.
int64_t LiveAllocations();
/// The usable size of those blocks, in bytes.
int64_t LiveBytes();

}  // namespace vek::bench
