// A module the tests load at run time, linked against the layer libraries as qrvnsync, ConvPVRA and
// ImpPVRA are: its exports reach the kernel objects, the application log, the options and the
// window table through those libraries, so they see the loading program's state only when the
// libraries hold it once for the whole process.
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/window/MessageCore.h"

#define QRVN_PROBE_EXPORT extern "C" __attribute__((visibility("default")))

// Opens the named event, writes the text into the application log and then sets the event, so a
// waiter that wakes finds the line. 0, or the error of the step that failed.
QRVN_PROBE_EXPORT DWORD QrvnProbeSignal(const char16_t* eventName, const char16_t* logText)
{
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName);
    if (!event)
        return GetLastError();
    QLOG_LINE(CString(logText), 0);
    const DWORD result = SetEvent(event) ? 0 : GetLastError();
    CloseHandle(event);
    return result;
}

// The database port of the options in force.
QRVN_PROBE_EXPORT int QrvnProbeDbPort()
{
    return GetCoreOptions()->dbPort;
}

QRVN_PROBE_EXPORT BOOL QrvnProbeIsWindow(HWND window)
{
    return IsWindow(window);
}
