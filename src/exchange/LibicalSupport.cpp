#include "exchange/LibicalSupport.h"

#include "core/log/CLogMan.h"
#include "platform/base/CStringT.h"

#include <libical/ical.h>

#include <mutex>

namespace {

struct BindingState {
    std::mutex lock;
    int loadCount = 0;
    bool loaded = false;
    DWORD lastLoadError = 0;
    ICalLoadFault fault = ICalLoadFault::None;
    DWORD faultVersion = 0;
};

BindingState& State()
{
    static BindingState state;
    return state;
}

// The version the linked library reports in the numbering of the program's own library builds.
DWORD LinkedLibraryVersion()
{
    return ICAL_MAJOR_VERSION == 3 ? ical::kExpectedVersion : DWORD(ICAL_MAJOR_VERSION);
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
    BindingState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.fault == ICalLoadFault::FileMissing) {
        state.lastLoadError = ERROR_MOD_NOT_FOUND;
        if (GetAppLog()->IsOpen())
            GetAppLog()->WriteLine(CString(FormatHex32(ERROR_MOD_NOT_FOUND).c_str()) + u" libical.so.3", 3, __FILE__,
                                   __LINE__);
        return;
    }
    const bool hasVersion = state.fault != ICalLoadFault::NoVersionFunction;
    const DWORD version = !hasVersion ? 0
                          : state.fault == ICalLoadFault::OtherVersion ? state.faultVersion
                                                                        : LinkedLibraryVersion();
    if (hasVersion && version == ical::kExpectedVersion) {
        MakeErrorsNonFatal();
        ++state.loadCount;
        state.loaded = true;
        return;
    }
    QLOG_ERROR(HRESULT(version), u"libical version found");
    QLOG_ERROR(HRESULT(ical::kExpectedVersion), u"libical version expected");
    state.lastLoadError = DWORD(hasVersion ? ical::kLibraryVersion : ical::kLibraryMissing);
}

void ReleaseICalLibrary()
{
    BindingState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.loaded)
        return;
    if (--state.loadCount > 0)
        return;
    state.loadCount = 0;
    state.loaded = false;
}

bool IsICalLibraryLoaded()
{
    BindingState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.loaded;
}

int GetICalLoadCount()
{
    BindingState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.loadCount;
}

DWORD GetICalLoadError()
{
    BindingState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.lastLoadError;
}

char* ICalReadLine(char* buffer, size_t size, void* stream)
{
    if (!buffer || size == 0 || size > size_t(INT_MAX) || !stream)
        return nullptr;
    return std::fgets(buffer, int(size), static_cast<FILE*>(stream));
}

void SetICalLoadFaultForTest(ICalLoadFault fault, DWORD reportedVersion)
{
    BindingState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.fault = fault;
    state.faultVersion = reportedVersion;
}
