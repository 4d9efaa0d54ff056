// ConflictSearch: the overlap search behind the event editor's conflict line. It compares the event as
// the editor holds it (not as stored) with the events of the calendar's folders, read through the
// calendar views' range enumeration in the caller's transaction, so it sees what the calendar shows:
// the user's own folders and those shared with him, other users' private events as busy time. The series
// are read once over the whole look-ahead and expanded here; the single events only around each own span.
//
// Counted are the events that are not Free (show-time-as 1), not deleted, and not the edited event or
// one of its own occurrences. Two spans conflict when they overlap (start < other end and other start <
// end) and are adjacent when they only touch (half a second's tolerance). A single event counts the
// other events (occurrences of other series included) it meets; a recurring one counts its own
// occurrences from today through the look-ahead months that meet one.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "itemman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"

#include <functional>

class CConflictResolutionInfo;
class CEventObj;

struct QRVN_ITEMMAN_EXPORT ConflictSearchScope {
    CString folderGroup;  // the calendar's event folders: "12,15," (none: nothing is counted)
    CString user;         // the connection's user, whose privacy rule applies
    int months = 6;       // how far ahead a recurring event's occurrences are looked at
    COleDateTime today;   // the first day of that look-ahead (local midnight)
    // Asked for every row read: true ends the search with 0x80040502 (thrown as CDbStatus*).
    std::function<bool()> stopRequested;
};

// Adds to result's date lists what the event meets and sets its recurring flag; the period and the
// validity are the caller's. Throws CDbStatus* when the enumeration fails.
QRVN_ITEMMAN_EXPORT void SearchEventConflicts(CDbDataBase& db, CDbTransaction& tr, CEventObj& event, const ConflictSearchScope& scope,
                          CConflictResolutionInfo& result);
