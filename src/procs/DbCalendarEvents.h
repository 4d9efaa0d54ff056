// DbCalendarEvents: the events of a date range for the calendar views (E_EVENTS_CALENDAR_GROUP), the
// agenda pad (E_EVENTS_AGENDA) and the date navigator (E_EVENTS_DN), in the row-set form of the calling
// frame (DbCallFrame.h). Recurring events are not expanded: a series row comes before the rows of its
// stored occurrences, and the receiver expands the series itself. Each row becomes an item that lives
// only while the request's callback runs; nothing is collected. Failures are thrown as CDbStatus*; an
// exception of the callback passes through.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/CDbEnumDateNavigatorParams.h"
#include "items/CDbEnumItemsParams.h"
#include "platform/base/CStringT.h"
#include "procs/LibraryExport.h"

#include <memory>

// The events of the folders of the group text (decimal identifiers, each followed by a comma: "12,15,"):
// the rows of E_EVENTS_CALENDAR_GROUP. Only the long text modes (2 and 3) read that procedure itself; the
// others read the same rows through E_EVENTS_CALENDAR_VIEW, which hands over of the notes only what the
// request's notes mode uses. An empty text fails with 0x80040552 before anything runs.
QRVN_PROCS_EXPORT void DbExec_E_EVENTS_CALENDAR_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request,
                                    const CString& group);
// The calendar views' read: the same as DbExec_E_EVENTS_CALENDAR_GROUP.
QRVN_PROCS_EXPORT void DbExec_E_EVENTS_CALENDAR_VIEW(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request,
                                   const CString& group);
// The rows of DbExec_E_EVENTS_CALENDAR_VIEW for one range after another: the first Read prepares the statement,
// each later one closes its cursor and executes it again with the new range, so a search over many small
// ranges pays one preparation. Everything of the request but its range (user, privacy, filter, occurrences,
// callback; a long-text notes mode reads the short text) is read by the constructor and stays. An empty text fails with
// 0x80040552 at the first Read. Failures are thrown as CDbStatus*.
// With busyTimesOnly the rows are those of E_EVENTS_BUSY: the view's rows for private mode 2 with the stored
// occurrences, the request's filter kind (2 series, 3 single events), each item carrying its UID, folder, instance
// date, deleted mark, times, zone, recurrence and show-time-as alone: what a search for busy time needs.
class QRVN_PROCS_EXPORT CDbEventRangeReader {
public:
    CDbEventRangeReader(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request, const CString& group,
                        bool busyTimesOnly = false);
    ~CDbEventRangeReader();
    CDbEventRangeReader(const CDbEventRangeReader&) = delete;
    CDbEventRangeReader& operator=(const CDbEventRangeReader&) = delete;

    // Hands the events of start..end (local times, as the request's range) to the request's callback.
    void Read(const COleDateTime& start, const COleDateTime& end);

private:
    struct Statement;
    CDbDataBase* m_db;
    CDbTransaction* m_tr;
    CDbEnumItemsParams* m_request;
    CString m_group;
    bool m_busyTimesOnly;
    std::unique_ptr<Statement> m_statement; // made by the first Read
};

// The events of every event folder the user sees; notes are always the short text and categories are
// always selected (applied when the request wants them); no GUID and no users.
QRVN_PROCS_EXPORT void DbExec_E_EVENTS_AGENDA(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request);
// The times and recurrence of the events of the connection's user; PARENT is always bound as NULL, so
// the database chooses the folders. A folder list whose current entry is not an event folder with an
// identifier fails with 0x80040552.
QRVN_PROCS_EXPORT void DbExec_E_EVENTS_DN(CDbDataBase* db, CDbTransaction* tr, CDbEnumDateNavigatorParams* request);
