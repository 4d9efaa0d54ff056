// SyncRuns: the two kinds of run the entry point drives, the Google run and the internet-calendar run.
// Each answers the run's result code and counts the local changes it made.
#pragma once

#include "platform/base/PlatformTypes.h"

class CCategoryMan;
class CCustomColumnMan;
class CDbManagerSync;

HRESULT RunGoogleSync(HWND window, DWORD programVersion, CDbManagerSync& manager, CCategoryMan& categories,
                      CCustomColumnMan& fields, bool full, int& localChanges, int& remoteChanges);
HRESULT RunInternetCalendarSync(HWND window, DWORD programVersion, CDbManagerSync& manager, CCategoryMan& categories,
                                CCustomColumnMan& fields, int onlyNewCalendars, int& localChanges);
