// The memory mappings of a test program that runs the database engine: anonymous private read-write
// mappings of up to kLargestKept bytes that their owner unmaps are kept mapped, and the next mapping of
// the same length gets one of them back, zeroed as a new mapping is. Every other mapping and unmapping
// goes to the system unchanged.
//
// Why: the engine maps its memory pools in extents of 64 KB (and larger pieces of 68 KB) and unmaps
// every extent beyond a small cache when a pool goes: at each statement's end, at each detach, and the
// whole database's at the last detach and at the engine's shutdown when the process ends. On virtual
// machines where unmapping touched memory costs a flush of the translation buffers through the
// hypervisor (about 0.7 ms per call measured on the build machine, against 3 ms for unmapping 19 MB in
// one call) a typical test case of one database spent a quarter to a third of its time in some 280
// such calls, an item manager session a quarter of a second per detach. Each test case is a process of
// its own, so what is kept goes when the case ends.
//
// The executable exports these functions (mmap, mmap64, munmap, mremap), so they come before the C
// library's for every library of the process, the engine's included; the C library's own mappings
// (its allocator, thread stacks, library loading) never pass through them.
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr size_t kLargestKept = 1 << 20;
// What the kept mappings may add up to.
constexpr size_t kMostKeptBytes = size_t(256) << 20;

void* SystemMap(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    return reinterpret_cast<void*>(::syscall(SYS_mmap, address, length, protection, flags, fd, offset));
}

int SystemUnmap(void* address, size_t length) { return int(::syscall(SYS_munmap, address, length)); }

bool IsKeptShape(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    return !address && length > 0 && length <= kLargestKept && length % size_t(::getpagesize()) == 0 &&
           protection == (PROT_READ | PROT_WRITE) && flags == (MAP_PRIVATE | MAP_ANONYMOUS) && fd == -1 &&
           offset == 0;
}

class ExtentPool {
public:
    // A kept mapping of the length, now the caller's; null when none is kept.
    void* Take(size_t length)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto kept = m_kept.find(length);
        if (kept == m_kept.end() || kept->second.empty())
            return nullptr;
        void* address = kept->second.back();
        kept->second.pop_back();
        m_keptBytes -= length;
        m_handedOut[uintptr_t(address)] = length;
        return address;
    }
    // A new mapping of the kept shape, now the caller's.
    void HandedOut(void* address, size_t length)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_handedOut[uintptr_t(address)] = length;
    }
    // Whether the unmapping of the whole of a handed-out mapping was taken into the pool instead.
    bool Keep(void* address, size_t length)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto handedOut = m_handedOut.find(uintptr_t(address));
        if (handedOut == m_handedOut.end() || handedOut->second != length ||
            m_keptBytes + length > kMostKeptBytes)
            return false;
        m_handedOut.erase(handedOut);
        m_kept[length].push_back(address);
        m_keptBytes += length;
        return true;
    }
    // The range is unmapped, remapped or mapped anew by its owner: no handed-out mapping that meets it
    // is ours to keep any more.
    void Forget(void* address, size_t length)
    {
        const uintptr_t begin = uintptr_t(address);
        const uintptr_t end = begin + length;
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_handedOut.lower_bound(begin >= kLargestKept ? begin - kLargestKept : 0);
        while (it != m_handedOut.end() && it->first < end) {
            if (it->first + it->second > begin)
                it = m_handedOut.erase(it);
            else
                ++it;
        }
    }

private:
    std::mutex m_mutex;
    std::map<uintptr_t, size_t> m_handedOut;       // address → length, mapped by a caller
    std::map<size_t, std::vector<void*>> m_kept; // length → mappings unmapped by their callers
    size_t m_keptBytes = 0;
};

// Made on first use and never destroyed: the engine unmaps memory at its shutdown, which runs among the
// exit handlers after static objects may have gone.
ExtentPool& Pool()
{
    static ExtentPool* pool = new ExtentPool;
    return *pool;
}

void* Map(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    if (!IsKeptShape(address, length, protection, flags, fd, offset)) {
        void* mapped = SystemMap(address, length, protection, flags, fd, offset);
        if (mapped != MAP_FAILED)
            Pool().Forget(mapped, length);
        return mapped;
    }
    if (void* kept = Pool().Take(length)) {
        std::memset(kept, 0, length);
        return kept;
    }
    void* mapped = SystemMap(address, length, protection, flags, fd, offset);
    if (mapped != MAP_FAILED)
        Pool().HandedOut(mapped, length);
    return mapped;
}

} // namespace

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) noexcept
{
    return Map(address, length, protection, flags, fd, offset);
}

extern "C" void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset) noexcept
{
    return Map(address, length, protection, flags, fd, offset);
}

extern "C" int munmap(void* address, size_t length) noexcept
{
    if (Pool().Keep(address, length))
        return 0;
    Pool().Forget(address, length);
    return SystemUnmap(address, length);
}

extern "C" void* mremap(void* oldAddress, size_t oldLength, size_t newLength, int flags, ...) noexcept
{
    void* newAddress = nullptr;
    if (flags & MREMAP_FIXED) {
        va_list arguments;
        va_start(arguments, flags);
        newAddress = va_arg(arguments, void*);
        va_end(arguments);
    }
    Pool().Forget(oldAddress, oldLength);
    void* moved = reinterpret_cast<void*>(::syscall(SYS_mremap, oldAddress, oldLength, newLength, flags, newAddress));
    if (moved != MAP_FAILED)
        Pool().Forget(moved, newLength);
    return moved;
}
