#include "db/SignalShutdown.h"

#include "core/log/CLogMan.h"
#include "db/FirebirdRoot.h"

#include <ibase.h>

#include <mutex>

namespace {

// Asked before the library shuts down: a non-zero answer to a signal's shutdown calls it off.
int RefuseSignalShutdown(const int reason, const int mask, void*)
{
    return (mask & fb_shut_confirmation) && reason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

bool LeaveSignalsToTheProgram()
{
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        EnsureFirebirdRoot(); // the callback's registration is the client's first call
        ISC_STATUS_ARRAY status{};
        fb_shutdown_callback(status, RefuseSignalShutdown, fb_shut_confirmation, nullptr);
        registered = status[0] != 1 || status[1] == 0;
        if (!registered)
            QLOG_LINE(u"The database client keeps shutting down on a signal", 2);
    });
    return registered;
}
