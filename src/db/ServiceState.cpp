/*
 * Finds the state of a systemd unit by running systemctl and maps it to the program's service
 * codes. QueryServiceStateCode starts the command, ParseShowOutput picks three properties out of
 * its text, and ServiceStateCodeOf reduces them to one code. ServiceStateNumber serves both that
 * mapping and the number in the log line.
 */
#include "db/ServiceState.h"

#include "core/log/CLogMan.h"
#include "platform/files/ProcessLauncher.h"

#include <sstream>
#include <string>

namespace {

constexpr DWORD kSystemctlTimeoutMs = 10000;
constexpr DWORD kErrorFileNotFound = 2;

// The service states of the original's service control manager, used for the log lines.
constexpr DWORD kStateStopped = 1;
constexpr DWORD kStateStartPending = 2;
constexpr DWORD kStateStopPending = 3;
constexpr DWORD kStateRunning = 4;
constexpr DWORD kStateOther = 0;

struct UnitState {
    CString load, active, sub;
};

// "Key=value" lines of systemctl show.
UnitState ParseShowOutput(const std::string& output)
{
    // Lines may come in any order; a property that is absent stays empty, and unknown keys are
    // ignored.
    UnitState state;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        // Splits at the first equals sign, so a value may contain others.
        const std::string key = line.substr(0, equals);
        const CString value(line.substr(equals + 1).c_str());
        if (key == "LoadState")
            state.load = value;
        else if (key == "ActiveState")
            state.active = value;
        else if (key == "SubState")
            state.sub = value;
    }
    return state;
}

DWORD ServiceStateNumber(const CString& active, const CString& sub)
{
    // Active alone is not enough: a one-shot unit that has finished can be active/exited, which
    // ends as kStateOther and so as kServiceStateUnknown.
    if (active == u"active" && sub == u"running")
        return kStateRunning;
    if (active == u"inactive" || active == u"failed")
        return kStateStopped;
    if (active == u"activating")
        return kStateStartPending;
    if (active == u"deactivating")
        return kStateStopPending;
    return kStateOther;
}

} // namespace

int ServiceStateCodeOf(const CString& loadState, const CString& activeState, const CString& subState)
{
    // Has to come first: systemd reports a unit it cannot find as inactive, which would otherwise
    // read as stopped. A masked unit counts as not installed too.
    if (loadState != u"loaded")
        return kServiceNotInstalled;
    switch (ServiceStateNumber(activeState, subState)) {
    case kStateRunning: return kServiceRunning;
    case kStateStopped: return kServiceStopped;
    case kStateStartPending:
    case kStateStopPending: return kServicePending;
    default: return kServiceStateUnknown;
    }
}

int QueryServiceStateCode(const CString& unit)
{
    // The "--" ends the options, so a unit name that begins with a dash is still taken as a name.
    const platform::ArgumentVector argv = {"systemctl", "show", "--property=LoadState", "--property=ActiveState",
                                           "--property=SubState", "--", std::string(CStringA(unit).GetString())};
    platform::ProcessResult result;
    // The return value tells whether the command could be run at all; the command's own verdict is
    // in result.exitCode, which is looked at only after this value has proved to be 0.
    const DWORD error = platform::GetProcessLauncher().Run(argv, kSystemctlTimeoutMs, result);
    if (error == kErrorFileNotFound)
        return kServiceNotInstalled; // no systemd here
    if (error != 0) {
        GetAppLog()->LogError(HRESULT_FROM_WIN32(error), unit, CString(), 3, __FILE__, __LINE__);
        return kServiceStateUnknown;
    }
    // systemctl fails when it cannot reach systemd (a system booted without it): nothing to open.
    if (result.exitCode != 0)
        return kServiceNotInstalled;
    const UnitState state = ParseShowOutput(result.output);
    const int code = ServiceStateCodeOf(state.load, state.active, state.sub);
    const DWORD number = ServiceStateNumber(state.active, state.sub);
    const CString line =
        CString(FormatHex32(number).c_str()) + u" " + unit + u" (" + state.active + u"/" + state.sub + u")";
    // Only pending and unknown states leave a line, such as one ending in "(activating/start)";
    // running, stopped and not installed are returned without one.
    if (code == kServicePending)
        QLOG_LINE(line, 2);
    else if (code == kServiceStateUnknown)
        QLOG_LINE(line, 3);
    return code;
}

int CheckServiceState() { return QueryServiceStateCode(CString(kFirebirdServerUnit)); }
