// The fuzzer's operator new and delete, for the window surfaces. Under AddressSanitizer every block over
// 128 KiB is a mapping of its own, unmapped once it leaves the quarantine, so each surface (two of about
// 2 MB for every main window, two more on every resize) came as fresh pages, and their page faults (some
// 10 µs each on a virtual machine) took most of a run. So large blocks freed by one input are kept and
// given again to later inputs, and new ones of more than a megabyte come in huge pages, a fault per 2 MB.
// A kept block stays poisoned until it is given out, and only to a later input, so a use after free
// within an input is still caught (as a use of poisoned memory); what a block holds beyond the size asked
// for is poisoned too, so an overrun is caught as well. Small blocks go to malloc and free unchanged.

#include "LargeBlocks.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRANTOR_LARGE_BLOCKS 1
#endif
#endif

#ifdef BRANTOR_LARGE_BLOCKS

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

namespace {

// ASan's own size classes end at 128 KiB; only larger blocks are mapped one by one.
constexpr std::size_t kLarge = 128 * 1024;
// The largest windows (a quarter of a gigabyte) are rare enough to come from the system each time.
constexpr std::size_t kLargestKept = 64 * 1024 * 1024;
constexpr std::size_t kKeptBytes = 384 * 1024 * 1024;
constexpr std::size_t kKeptBlocks = 256;
// Blocks larger than this are whole huge pages; a smaller one would waste more than it saves.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::size_t kHuge = kHugePage / 2;

struct Kept {
    void* block;
    std::size_t size;
    std::uint64_t input; // the input that freed it
};

Kept g_kept[kKeptBlocks];
std::size_t g_count = 0;
std::size_t g_bytes = 0;
std::uint64_t g_input = 0;
// libFuzzer's watchdog threads may allocate too.
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;

class Lock {
public:
    Lock()
    {
        while (g_lock.test_and_set(std::memory_order_acquire)) { }
    }
    ~Lock() { g_lock.clear(std::memory_order_release); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

void dropAt(std::size_t i)
{
    g_bytes -= g_kept[i].size;
    for (std::size_t k = i + 1; k < g_count; ++k)
        g_kept[k - 1] = g_kept[k];
    --g_count;
}

// The smallest block freed by an earlier input that holds n bytes without wasting more than n.
void* takeKept(std::size_t n)
{
    Lock lock;
    std::size_t best = g_count;
    for (std::size_t i = 0; i < g_count; ++i) {
        const Kept& k = g_kept[i];
        if (k.input < g_input && k.size >= n && k.size / 2 <= n
            && (best == g_count || k.size < g_kept[best].size))
            best = i;
    }
    if (best == g_count)
        return nullptr;
    void* block = g_kept[best].block;
    dropAt(best);
    ASAN_UNPOISON_MEMORY_REGION(block, n);
    return block;
}

// A new block of whole huge pages, of which the part beyond n is poisoned.
void* hugeBlock(std::size_t n)
{
    std::size_t size = (n + kHugePage - 1) / kHugePage * kHugePage;
    void* block = nullptr;
    if (posix_memalign(&block, kHugePage, size) != 0)
        return nullptr;
    // Not touched yet (the allocator fills only a block's first bytes): it can still get huge pages.
    madvise(block, size, MADV_HUGEPAGE);
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + n, size - n);
    return block;
}

// Keeps a freed block, making room by freeing the oldest kept ones; false if it is not worth keeping.
bool keep(void* block, std::size_t size)
{
    if (size <= kLarge || size > kLargestKept)
        return false;
    void* evicted[kKeptBlocks];
    std::size_t nEvicted = 0;
    {
        Lock lock;
        while (g_count > 0 && (g_count == kKeptBlocks || g_bytes + size > kKeptBytes)) {
            evicted[nEvicted++] = g_kept[0].block;
            dropAt(0);
        }
        ASAN_POISON_MEMORY_REGION(block, size);
        g_kept[g_count++] = Kept {block, size, g_input};
        g_bytes += size;
    }
    for (std::size_t i = 0; i < nEvicted; ++i)
        std::free(evicted[i]);
    return true;
}

void* allocate(std::size_t n)
{
    if (n > kLarge) {
        if (void* block = takeKept(n))
            return block;
    }
    for (;;) {
        if (void* block = n > kHuge ? hugeBlock(n) : std::malloc(n == 0 ? 1 : n))
            return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void release(void* block) noexcept
{
    if (!block)
        return;
    if (!keep(block, __sanitizer_get_allocated_size(block)))
        std::free(block);
}

} // namespace

namespace fuzz {

void beginInput()
{
    Lock lock;
    ++g_input;
}

} // namespace fuzz

void* operator new(std::size_t n)
{
    return allocate(n);
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept
{
    release(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    release(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    release(block);
}

#else

namespace fuzz {

void beginInput() { }

} // namespace fuzz

#endif
