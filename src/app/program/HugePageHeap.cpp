// The program's heap (tcmalloc) takes its memory from the system through a huge-page arena
// (platform::CHugePageArena): a start touches some thirty megabytes of fresh heap (the windows, their
// surfaces, the database's statements), one fault per 4 KiB page otherwise. tcmalloc asks for its system
// allocator through a hook it declares weak and calls through the dynamic linker: the program defines
// the hook and exports it (see CMakeLists.txt), and tcmalloc's own allocator stays the fallback.
// QRVN_HUGE_PAGES=0 keeps tcmalloc's own (to compare). Without tcmalloc the hook is never called.
#include "platform/kernel/CHugePageArena.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

// tcmalloc's interface to the memory under its heap, declared as its header declares it (the run-time
// package has no headers): the virtual functions' order is the interface.
class SysAllocator {
public:
    SysAllocator() = default;
    virtual ~SysAllocator() {}
    // size bytes aligned to alignment; *actual_size receives the size given.
    virtual void* Alloc(std::size_t size, std::size_t* actual_size, std::size_t alignment) = 0;
};

namespace {

class CHugePageSystemAllocator final : public SysAllocator {
public:
    explicit CHugePageSystemAllocator(SysAllocator* fallback) : m_fallback(fallback) {}

    void* Alloc(std::size_t size, std::size_t* actualSize, std::size_t alignment) override
    {
        if (void* memory = m_arena.Take(size, alignment, actualSize))
            return memory;
        return m_fallback ? m_fallback->Alloc(size, actualSize, alignment) : nullptr;
    }

private:
    SysAllocator* m_fallback;
    platform::CHugePageArena m_arena;
};

bool HugePagesWanted()
{
    const char* choice = std::getenv("QRVN_HUGE_PAGES");
    return !choice || std::strcmp(choice, "0") != 0;
}

} // namespace

// Called once, by the heap's first allocation (before any constructor of the program ran): the
// allocator is made in static storage and never destroyed, since the heap may grow until the very end.
__attribute__((visibility("default"))) SysAllocator* tc_get_sysalloc_override(SysAllocator* standard)
{
    if (!HugePagesWanted())
        return standard;
    alignas(CHugePageSystemAllocator) static unsigned char storage[sizeof(CHugePageSystemAllocator)];
    return new (storage) CHugePageSystemAllocator(standard);
}
