// SyncGoogleRun: the Google run's session runners, one session of one synchronized folder each: the
// database storage as side 1, the Google storage of the folder's kind as side 2, the kind's manager
// over both. Each answers the session's code (0x80040702 and 0x80040703 become 0) and the number of
// changes made locally and on Google (-1 when the session did nothing to count).
#pragma once

#include "platform/base/PlatformTypes.h"

class CCategoryMan;
class CDbManagerSync;
class CGoogleAccountInfo;
class CGoogleFolderInfo;
class CServiceGCal;

HRESULT SyncGoogleCalendarFolder(HWND window, DWORD programVersion, CDbManagerSync& manager, CCategoryMan& categories,
                                 CGoogleAccountInfo& account, CServiceGCal& service, CGoogleFolderInfo& folder,
                                 bool full, int& localChanges, int& remoteChanges);
