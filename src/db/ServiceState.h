// ServiceState: the state of the database server's system service, noted in the log at start-up.
// The service is the Firebird server's systemd unit; systemctl is asked through the platform's
// process launcher (never a shell). A system without systemd, or without the unit, gives "not
// installed"; the callers log the code whenever it is anything else.
#pragma once

#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"

// The codes of the check (plain numbers, not result codes).
constexpr int kServiceRunning = 100;
constexpr int kServiceStopped = 111;
constexpr int kServicePending = 112;      // starting or stopping
constexpr int kServiceNotInstalled = 113; // no such unit, or no systemd to ask
constexpr int kServiceStateUnknown = 114; // any other state, or the question failed

// The unit of Debian's Firebird 3 server package.
inline constexpr const char16_t* kFirebirdServerUnit = u"firebird3.0.service";

// The state of the Firebird server's unit.
QRVN_DB_EXPORT int CheckServiceState();
// The state of one unit. Start and stop in progress are logged as warnings, states without a code of
// their own and failures of the question as errors, each with the unit's name.
QRVN_DB_EXPORT int QueryServiceStateCode(const CString& unit);
// The code of a unit's LoadState, ActiveState and SubState as systemctl reports them.
QRVN_DB_EXPORT int ServiceStateCodeOf(const CString& loadState, const CString& activeState, const CString& subState);
