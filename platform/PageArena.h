// Memory for large stores that are sized at once and then filled: a load of
// a recording takes room for all its points before it reads the first line.
// While a reservation is open, the stores' allocations are cut from one
// region of whole huge pages, taken and prefaulted in a few steps instead of
// one page fault every 4 KB (on some machines the faults cost more than the
// load's own work). Outside a reservation, and for small sizes, allocations
// come from the heap. A region is given back when the last allocation cut
// from it is freed.
//
// Not thread-safe: every store of an arena lives on one thread.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace qev {

class TPageArena {
public:
    TPageArena() = default;
    TPageArena(const TPageArena &) = delete;
    TPageArena &operator=(const TPageArena &) = delete;
    // Every allocation cut from the arena must be freed first.
    ~TPageArena();

    // The allocations to come, up to `bytes` in all, are cut from one new
    // region (when the system gives one: else they come from the heap).
    void OpenReservation(size_t bytes);
    void CloseReservation();

    void *Allocate(size_t bytes);
    void Free(void *p) noexcept;

    // Regions held, for tests.
    size_t RegionCount() const { return m_regions.size(); }
    bool Holds(const void *p) const { return regionOf(p) != nullptr; }

private:
    struct TRegion {
        char *base = nullptr;
        size_t size = 0;
        size_t used = 0;
        size_t live = 0;  // allocations cut from it not yet freed
    };
    TRegion *regionOf(const void *p) const;
    void release(size_t index);

    std::vector<TRegion> m_regions;
    bool m_open = false;  // the last region takes the allocations
};

// A standard allocator over an arena (none: the heap).
template <class T> class TPageArenaAllocator {
public:
    using value_type = T;

    TPageArenaAllocator() noexcept = default;
    explicit TPageArenaAllocator(TPageArena *arena) noexcept : m_arena(arena) {}
    template <class U> TPageArenaAllocator(const TPageArenaAllocator<U> &other) noexcept : m_arena(other.Arena()) {}

    T *allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(m_arena ? m_arena->Allocate(n * sizeof(T)) : ::operator new(n * sizeof(T)));
    }
    void deallocate(T *p, size_t) noexcept
    {
        if (m_arena)
            m_arena->Free(p);
        else
            ::operator delete(p);
    }
    TPageArena *Arena() const noexcept { return m_arena; }

    template <class U> bool operator==(const TPageArenaAllocator<U> &other) const noexcept
    {
        return m_arena == other.Arena();
    }

private:
    TPageArena *m_arena = nullptr;
};

}  // namespace qev
