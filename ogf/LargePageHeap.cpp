#include "ogf/LargePageHeap.h"

#include <cstdint>
#include <cstdlib>

// The settings below are the GNU C library's; elsewhere the heap stays as the system keeps it.
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace ogf {

void UseLargePagesForHeap(std::size_t bytes) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' allocators are not the library's: these settings mean nothing to them, and
    // the block would only sit in their quarantine.
    (void)bytes;
    return;
#else
    // Freed memory at the top of the heap stays: giving it back and faulting it in again at the
    // next block is the cost this avoids.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::size_t{1} << 30));
    // Blocks up to this size come from the heap (and so from its large pages), not a mapping of
    // their own; larger ones (a whole file) are mapped by those who need them.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);

    // One block as large as the reserve, never touched, marks the heap's top for large pages and
    // is given back to the heap (not to the system) when freed: later blocks are carved from it.
    // It must come from the heap itself, so mappings are off while it is taken.
    mallopt(M_MMAP_MAX, 0);
    void* block = std::malloc(bytes);
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    mallopt(M_MMAP_MAX, 65536);  // the library's default
    if (block == nullptr) return;
    const auto start =
        (reinterpret_cast<std::uintptr_t>(block) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kLargePage - 1);
    if (end > start) {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // a hint only
    }
    std::free(block);
#endif
}

}  // namespace ogf
