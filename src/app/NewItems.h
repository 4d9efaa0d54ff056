// NewItems: the items the hidden frame's creation commands (the tray's menu, the hot keys) give to
// their editors: an item of the kind in the folder asked for, else the kind's writable default folder,
// owned by the session's user, with the defaults of a new event (the next half hour, the folder's
// all-day flag, duration and reminders or "DD", the computer's zone, the availability "NSF" asks for),
// a new note (its date) or a new task (due and start date).
#pragma once

#include "app/LibraryExport.h"
#include "platform/dates/COleDateTime.h"

class CGlobalOptionsData;
class CItemObjMan;
class CNewObjContainer;

// The start of a new event at a time: the next whole half hour, seconds dropped (09:10 gives 09:30,
// 09:40 gives 10:00; 09:00 and 09:30 stay).
QRVN_APP_EXPORT COleDateTime RoundUpToHalfHour(const COleDateTime& time);

// Fills holder with a new item of the kind (3 event ... 6 task) for the session; folderUid 0 takes the
// default folder, date null the current time (events) or no date. False, with nothing held, when no
// session is open, the session is read-only for its user or the item cannot be made.
QRVN_APP_EXPORT bool MakeNewItem(CItemObjMan& items, const CGlobalOptionsData& options, int kind, int folderUid,
                                 const COleDateTime* date, CNewObjContainer& holder);
