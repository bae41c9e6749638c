/*
 * Sends the operator new forms through malloc or posix_memalign and the operator delete forms
 * through free, updating three running totals on the way. Throwing forms go through
 * AllocateOrThrow, nothrow forms call Allocate directly, and the deletes end in Release. Allocate
 * and Release must measure a block the same way, or the live byte total drifts. The totals are
 * relaxed atomics shared by all threads: no update is lost, but reading two of them gives no
 * common snapshot.
 */
#include "alloc_counter.h"

#include <malloc.h>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> gAllocations{0};
std::atomic<uint64_t> gReleases{0};
std::atomic<int64_t> gLiveBytes{0};

void* Allocate(std::size_t size, std::size_t alignment) {
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a non-null pointer even for size zero.
    if (size == 0) size = 1;
    void* p = nullptr;
    // malloc already satisfies alignments up to this limit; if it is 16, a request for 64 goes to
    // posix_memalign. Both kinds of block can be released with free.
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else if (posix_memalign(&p, alignment, size) != 0) {
        p = nullptr;
    }
    if (p) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        // Counts what the allocator reserved, which can exceed the request, because Release can
        // recover that figure from the pointer alone.
        gLiveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    }
    return p;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    // A handler that returns is taken to have freed some memory, so the allocation is tried again;
    // the loop ends with a block or an exception.
    for (;;) {
        if (void* p = Allocate(size, alignment)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void Release(void* p) noexcept {
    if (!p) return;
    gReleases.fetch_add(1, std::memory_order_relaxed);
    // The size must be read before free, after which the pointer is no longer valid to query.
    gLiveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

constexpr std::size_t kDefault = alignof(std::max_align_t);

}  // namespace

namespace vek::bench {
uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
int64_t LiveAllocations() {
    // The unsigned difference may wrap, and the cast turns it back into a signed count: 3 minus 5
    // gives -2.
    return static_cast<int64_t>(gAllocations.load(std::memory_order_relaxed) -
                                gReleases.load(std::memory_order_relaxed));
}
int64_t LiveBytes() { return gLiveBytes.load(std::memory_order_relaxed); }
}  // namespace vek::bench

void* operator new(std::size_t size) { return AllocateOrThrow(size, kDefault); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, kDefault); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kDefault); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kDefault); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
