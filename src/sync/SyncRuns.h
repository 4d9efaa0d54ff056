// SyncRuns: the internet-calendar run the entry point drives (the Google run: SyncGoogleRun.h). It
// answers the run's result code and counts the local changes it made.
#pragma once

#include "platform/base/PlatformTypes.h"

class CCategoryMan;
class CCustomColumnMan;
class CDbManagerSync;

HRESULT RunInternetCalendarSync(HWND window, DWORD programVersion, CDbManagerSync& manager, CCategoryMan& categories,
                                CCustomColumnMan& fields, int onlyNewCalendars, int& localChanges);
