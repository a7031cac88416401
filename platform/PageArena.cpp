/*
 * Cuts blocks one after another from a mapped region while a reservation is open, and turns to the
 * heap otherwise or when the region lacks room. The open region is the last in m_regions, so
 * allocation looks only there. Freeing tells region blocks from heap blocks by address. Outside
 * Linux no region is made and the heap serves every request.
 */
#include "PageArena.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qev {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kAlignment = 64;

size_t roundUp(size_t n, size_t to)
{
    return (n + to - 1) / to * to;
}

}  // namespace

TPageArena::~TPageArena()
{
    while (!m_regions.empty())
        release(m_regions.size() - 1);
}

void TPageArena::OpenReservation(size_t bytes)
{
    CloseReservation();
#if defined(__linux__)
    // Less than a huge page gains nothing over the heap.
    if (bytes < kHugePage || bytes > size_t(-1) / 2)
        return;
    const size_t size = roundUp(bytes, kHugePage);
    // Mapped a huge page larger, then cut to a huge page's boundary.
    const size_t mapped = size + kHugePage;
    void *raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return;
    char *const start = static_cast<char *>(raw);
    // mmap aligns only to ordinary pages. For 3 MB asked and a start at 5 MB, 6 MB are mapped,
    // base becomes 6 MB, and 1 MB is cut from each end.
    char *const base = reinterpret_cast<char *>(roundUp(reinterpret_cast<uintptr_t>(start), kHugePage));
    if (base > start)
        munmap(start, size_t(base - start));
    if (start + mapped > base + size)
        munmap(base + size, size_t(start + mapped - (base + size)));
        // Both are hints: without them the region works as any other memory.
#if defined(MADV_HUGEPAGE)
    madvise(base, size, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
    madvise(base, size, MADV_POPULATE_WRITE);
#endif
    m_regions.push_back({base, size, 0, 0});
    m_open = true;
#else
    (void)bytes;
#endif
}

void TPageArena::CloseReservation()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_regions.back().live == 0)
        release(m_regions.size() - 1);
}

void *TPageArena::Allocate(size_t bytes)
{
    if (m_open) {
        TRegion &r = m_regions.back();
        const size_t taken = roundUp(std::max<size_t>(bytes, 1), kAlignment);
        // The first test catches a size that wrapped round to a small number in roundUp.
        if (taken >= bytes && r.size - r.used >= taken) {
            void *p = r.base + r.used;
            r.used += taken;
            ++r.live;
            return p;
        }
    }
    return ::operator new(bytes);
}

void TPageArena::Free(void *p) noexcept
{
    if (p == nullptr)
        return;
    TRegion *r = regionOf(p);
    if (r == nullptr) {
        ::operator delete(p);
        return;
    }
    const size_t index = size_t(r - m_regions.data());
    // An open region stays even when empty, since later allocations still use it; freed room is
    // not reused, as `used` never goes back.
    if (--r->live == 0 && !(m_open && index + 1 == m_regions.size()))
        release(index);
}

TPageArena::TRegion *TPageArena::regionOf(const void *p) const
{
    const char *c = static_cast<const char *>(p);
    for (const TRegion &r : m_regions)
        if (c >= r.base && c < r.base + r.size)
            return const_cast<TRegion *>(&r);
    return nullptr;
}

void TPageArena::release(size_t index)
{
#if defined(__linux__)
    munmap(m_regions[index].base, m_regions[index].size);
#endif
    // Later regions move down one place, so the open one remains last.
    m_regions.erase(m_regions.begin() + std::ptrdiff_t(index));
}

}  // namespace qev
