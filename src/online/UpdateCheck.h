// UpdateCheck: asks the maker's web service which version of the program is current. The request
// ("/t/qrvn-versioncheck?product=..&version=..&src=rel|beta&type=m|a" below the web-site address)
// answers a version text such as "4.2.0.0" (a 'b' marks a beta). The About box runs the whole
// interactive check; the automatic update thread sends only the request and judges the answer
// itself. Only the update-check state 0 of the global options (the HTTP library started) lets either
// run.
#pragma once

#include "core/log/UpdateCheckInfo.h"
#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// Keeps the service's body as the answer: from the 8-bit code page, at most 127 characters.
QRVN_ONLINE_EXPORT void StoreUpdateAnswer(UpdateCheckInfo& info, const CStringA& body);
// Sends the request and fills status and answer (the body is kept also on a failure); returns the
// status. A failure is logged with the result code, the status and the body.
QRVN_ONLINE_EXPORT int RequestLatestVersion(UpdateCheckInfo& info);
// Tells the user the outcome over the last active pop-up of parent (may be null) and sets
// newerAvailable; Yes to a newer version opens the update page for the running version.
QRVN_ONLINE_EXPORT void ShowUpdateCheckResult(HWND parent, UpdateCheckInfo& info);
// The About box's check: the running program's version and build kind, manual, then both steps
// above, under the wait cursor.
QRVN_ONLINE_EXPORT void CheckForUpdatesNow(HWND parent);
// The About box's update button: the check when the update-check state is 0, else the state logged
// and "Unable to check for updates." over the dialog, without any request.
QRVN_ONLINE_EXPORT void RunUpdateCheckCommand(HWND dialog, BYTE updateCheckState);
