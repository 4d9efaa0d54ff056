// ImportICalIntoFolder: a downloaded internet calendar's events stored into the subscription's calendar
// folder, in the caller's write transaction, through the import store over the caller's manager (the
// synchronization library's during its run). Only events are taken; the folder's reminder defaults
// may replace the calendar's alarms, and events identical to ones the folder held before take their
// kept reminder states back.
#pragma once

#include "exchange/LibraryExport.h"
#include "items/CDbTreeFolderElem.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CDbManagerBase;
class CDbTransaction;
class CKeptReminderStates;
class IDbUserDirectory;
struct icalcomponent_impl;
typedef struct icalcomponent_impl icalcomponent;

struct QRVN_EXCHANGE_EXPORT ICalFolderImportParams {
    CDbManagerBase* manager = nullptr;
    const IDbUserDirectory* users = nullptr;   // the session's directory (the manager itself)
    CDbTransaction* transaction = nullptr;
    CString userName;                          // the database user the events are made for
    int folderUid = 0;                         // the target calendar folder
    // The folder's reminder defaults replace the calendar's alarms: its spans (none: reminders off).
    bool useFolderReminders = false;
    ReminderSpanArray folderReminderSpans;
    CKeptReminderStates* keptReminders = nullptr; // null: no states to give back
    int storedCount = 0;                       // out: the events stored (exceptions counted)
};

// 0, or the first failure of the readers or the database (logged); the caller's transaction then holds
// part of the calendar and must be rolled back. 0x80040583 without the iCalendar library.
QRVN_EXCHANGE_EXPORT HRESULT ImportICalIntoFolder(icalcomponent* calendar, ICalFolderImportParams& params);
