// HandleValues: the values of the platform's object handles (windows, menus, device contexts, GDI
// objects, icons, image lists, hooks, memory blocks ...). Every kind of object keeps its own table,
// yet a handle value names one object of the whole process, as on Windows: code that asks
// `IsMenu` or `GetObjectType` of a handle, or hands a handle of one kind where another is expected,
// must never find an object of a different kind behind it.
#pragma once

#include <cstdint>

#include "platform/LibraryExport.h"

namespace platform {

// A fresh handle value, never handed out before in this process: above 4 GiB (so no pointer-sized
// handle reads as a small integer or an ATOM) and a multiple of 8 (the low bits stay free, as
// callers of the original platform sometimes assume). Thread-safe.
QRVN_PLATFORM_EXPORT uintptr_t NewHandleValue();

} // namespace platform
