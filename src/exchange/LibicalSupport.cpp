#include "exchange/LibicalSupport.h"

#include "core/log/CLinkedLibraryBinding.h"
#include "core/log/ResultCodesExchange.h"

#include "core/libraries/LibicalLibrary.h"

#include <mutex>

namespace {

// The version the linked library reports in the numbering of the program's own library builds.
constexpr DWORD LinkedLibraryVersion()
{
    return ICAL_MAJOR_VERSION == 3 ? ical::kExpectedVersion : DWORD(ICAL_MAJOR_VERSION);
}

CLinkedLibraryBinding& Binding()
{
    static CLinkedLibraryBinding binding({u"libical", u"libical.so.3", ical::kExpectedVersion, LinkedLibraryVersion(),
                                          QRVN_E_ICAL_LIBRARY_MISSING, QRVN_E_ICAL_LIBRARY_VERSION, &LoadLibical});
    return binding;
}

// Errors of malformed input become X-LIC-ERROR properties instead of aborting the process; set once,
// before the first parse of any thread.
void MakeErrorsNonFatal()
{
    static std::once_flag once;
    std::call_once(once, [] { icalerror_set_errors_are_fatal(0); });
}

} // namespace

void LoadICalLibrary()
{
    Binding().Load();
    if (Binding().IsLoaded())
        MakeErrorsNonFatal();
}

void ReleaseICalLibrary()
{
    Binding().Release();
}

bool IsICalLibraryLoaded()
{
    return Binding().IsLoaded();
}

int GetICalLoadCount()
{
    return Binding().GetLoadCount();
}

DWORD GetICalLoadError()
{
    return Binding().GetLoadStatus();
}

void SetICalLoadFaultForTest(ICalLoadFault fault, DWORD reportedVersion)
{
    Binding().SetFaultForTest(fault, reportedVersion);
}
