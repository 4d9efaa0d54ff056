// The dlopen of a program that runs the database engine in its own process, found before the C
// library's by every library of the process (the program exports it): the engine's search for ICU
// gets its answer for other versions at once (db/EngineIcuProbes.h); every other load goes to the C
// library's dlopen unchanged.
#include "db/EngineIcuProbes.h"

#include <dlfcn.h>

namespace {

using DlopenFunction = void* (*)(const char*, int);

DlopenFunction SystemDlopen()
{
    static const DlopenFunction next = reinterpret_cast<DlopenFunction>(::dlsym(RTLD_NEXT, "dlopen"));
    return next;
}

} // namespace

extern "C" void* dlopen(const char* file, int mode) noexcept
{
    if (IsForeignIcuLibrary(file))
        return nullptr;
    const DlopenFunction next = SystemDlopen();
    return next ? next(file, mode) : nullptr;
}
