// LibicalSupport: the one binding of libical that every reader and writer of iCalendar data goes
// through. libical 3 is opened at the first load (core/libraries/LibicalLibrary.h: not at the
// program's start; 126 when it is missing); the load checks the library's major version
// (reported as 0xF1000000 for the version this code is written against) and keeps the load count,
// the loaded flag and the last load error that callers test before they use the library. A failed
// load is logged once where it happens; callers report it as 0x80040583.
//
// The state is process-wide and guarded by a mutex: the user-interface thread and the import and
// export workers load and release it independently.
#pragma once

#include "core/log/CLinkedLibraryBinding.h"
#include "core/text/ICalReadLine.h"
#include "exchange/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include "core/libraries/LibicalLibrary.h"

#include <memory>

namespace ical {
constexpr DWORD kExpectedVersion = 0xF1000000;
constexpr HRESULT kTwoBiases = HRESULT(0x20000000);        // a zone with two extra biases
} // namespace ical

// Checks and counts one load; the outcome is in IsICalLibraryLoaded and GetICalLoadError.
QRVN_EXCHANGE_EXPORT void LoadICalLibrary();
// Gives back one load; nothing while not loaded.
QRVN_EXCHANGE_EXPORT void ReleaseICalLibrary();
QRVN_EXCHANGE_EXPORT bool IsICalLibraryLoaded();
QRVN_EXCHANGE_EXPORT int GetICalLoadCount();
// The result of the latest failed load: the loader's system code (126 when the library is missing),
// QRVN_E_ICAL_LIBRARY_MISSING or QRVN_E_ICAL_LIBRARY_VERSION. 0 until a load fails.
QRVN_EXCHANGE_EXPORT DWORD GetICalLoadError();

// What the next loads see, for tests of the failure paths: the library's file missing, a library
// without the version function, or one that reports another version.
using ICalLoadFault = LibraryLoadFault;
QRVN_EXCHANGE_EXPORT void SetICalLoadFaultForTest(ICalLoadFault fault, DWORD reportedVersion = 0);

// A component owned by one scope: freed with icalcomponent_free when it goes.
struct QRVN_EXCHANGE_EXPORT ICalComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ICalComponentPtr = std::unique_ptr<icalcomponent, ICalComponentDeleter>;
