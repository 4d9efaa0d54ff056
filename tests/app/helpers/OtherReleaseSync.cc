// A synchronization library of another release (3.9.0.0), complete with its entry point: only its
// version can make the start-up refuse it.
#include "platform/kernel/ModuleVersionRecord.h"

#include <cstdint>

QRVN_DEFINE_MODULE_VERSION({3, 9, 0, 0}, {3, 9, 0, 0}, "", "Velmoor Software", "Quorvane synchronization library",
                           "Quorvane");

extern "C" __attribute__((visibility("default"))) uint32_t SynchronizeP(void*, uint32_t, const char16_t*,
                                                                        const char16_t*, const char16_t*,
                                                                        const char16_t*, const char16_t*, int32_t,
                                                                        int32_t, void*, int32_t, int32_t, int32_t,
                                                                        uint32_t* changeFlags, uint64_t*)
{
    if (changeFlags)
        *changeFlags = 0;
    return 0;
}
