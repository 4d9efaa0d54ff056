/*
 * Handle values come from one process-wide atomic counter, which steps by 8.
 */
#include "platform/base/HandleValues.h"

#include <atomic>

namespace platform {

uintptr_t NewHandleValue()
{
    static std::atomic<uintptr_t> next{(uintptr_t(1) << 32) + 0x10000};
    return next.fetch_add(8, std::memory_order_relaxed);
}

} // namespace platform
