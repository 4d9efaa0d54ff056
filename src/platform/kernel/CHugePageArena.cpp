#include "platform/kernel/CHugePageArena.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {

namespace {

std::uintptr_t RoundUp(std::uintptr_t value, std::size_t multiple)
{
    return (value + multiple - 1) & ~std::uintptr_t(multiple - 1);
}

} // namespace

bool CHugePageArena::Reserve(std::size_t atLeast)
{
    if (atLeast > (std::size_t(1) << 46))
        return false; // more than any address space: the rounding below would overflow
    const std::size_t size = RoundUp(atLeast > m_reservation ? atLeast : m_reservation, kHugePage);
    // Mapped one huge page larger, then trimmed to a 2 MiB boundary at both ends.
    void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                       -1, 0);
    if (raw == MAP_FAILED)
        return false;
    char* const rawStart = static_cast<char*>(raw);
    char* const start = reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(raw), kHugePage));
    if (start > rawStart)
        ::munmap(rawStart, std::size_t(start - rawStart));
    char* const end = start + size;
    if (rawStart + size + kHugePage > end)
        ::munmap(end, std::size_t(rawStart + size + kHugePage - end));
    // Advice only: without transparent huge pages the range keeps small pages.
    ::madvise(start, size, MADV_HUGEPAGE);
    // The rest of the previous reservation was never handed out (nor touched).
    if (m_next && m_end > m_next)
        ::munmap(m_next, std::size_t(m_end - m_next));
    m_next = start;
    m_end = end;
    return true;
}

void* CHugePageArena::Take(std::size_t size, std::size_t alignment, std::size_t* granted)
{
    if (alignment == 0)
        alignment = 1;
    if ((alignment & (alignment - 1)) != 0 || alignment > kHugePage || size == 0)
        return nullptr;
    size = RoundUp(size, alignment);
    if (size < alignment)
        return nullptr; // the rounding overflowed
    char* start = m_next ? reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(m_next), alignment)) : nullptr;
    if (!start || start > m_end || std::size_t(m_end - start) < size) {
        if (!Reserve(size))
            return nullptr;
        start = m_next;
    }
    m_next = start + size;
    m_taken += size;
    if (granted)
        *granted = size;
    return start;
}

} // namespace platform
