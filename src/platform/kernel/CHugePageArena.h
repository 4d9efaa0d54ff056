// CHugePageArena: memory for a heap, taken from the system in large reservations aligned to 2 MiB and
// marked for huge pages. The kernel then backs each 2 MiB range on its first touch with one page
// instead of 512: the heap's first use costs one fault per 2 MiB instead of one per 4 KiB (in a
// virtual machine a fault costs tens of microseconds, and a start touches thousands of heap pages).
// Where the kernel gives no huge page the range falls back to small pages, as any mapping.
// Nothing is returned to the arena: the heap above it releases its free pages to the system itself
// (madvise), keeping the addresses.
#pragma once

#include "platform/LibraryExport.h"

#include <cstddef>

namespace platform {

class QRVN_PLATFORM_EXPORT CHugePageArena {
public:
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    // reservation: the address space taken at a time (rounded up to 2 MiB); it costs nothing until touched.
    explicit constexpr CHugePageArena(std::size_t reservation = std::size_t(64) << 20)
        : m_reservation(reservation)
    {
    }

    // size bytes at a multiple of alignment (a power of two, at most 2 MiB); *granted (when given) receives
    // the size handed out, size rounded up to the alignment. Null when the system has no room. Not
    // thread-safe: the heap calls it under its own lock. Allocates nothing from the heap, so that the
    // heap may call it while it starts.
    void* Take(std::size_t size, std::size_t alignment, std::size_t* granted);

    // Bytes handed out so far.
    std::size_t Taken() const { return m_taken; }

private:
    bool Reserve(std::size_t atLeast);

    std::size_t m_reservation;
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::size_t m_taken = 0;
};

} // namespace platform
