// DbItemRows: the pieces of an item row that every item reader turns into the item the same way: blobs
// read into memory in the caller's transaction, the 172-byte time-zone records, times stored in UTC,
// the notes column a notes mode selects, and the category and user lists. Failures are thrown as
// CDbStatus* with the caller's source position, as in the calling frame (DbCallFrame.h).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "db/CSQLDataGetter.h"
#include "db/DatabaseIdentity.h" // QRVN_E_DB_INTEGRITY, the code of stored values the program cannot take
#include "db/DbCallFrame.h"
#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"
#include "platform/dates/TimeZones.h"
#include "procs/LibraryExport.h"

#include <vector>

class CBaseObj;
class CBaseRecurrenceImpl;
class CCategoryMan;
class CTaskObj;

// The short notes column (NOTES_TT): the first characters of the notes a list shows.
constexpr int kShortNotesLength = 255;

// The size of a stored time-zone record, and the code of a stored record of another size.
constexpr int kZoneRecordSize = 172;
constexpr HRESULT kZoneRecordSizeWrong = static_cast<HRESULT>(0x8000FFFF);

// The answer (FLAGS) of D_ATTACHMENT and D_LINKEDITEM when the entry removed in an occurrence belongs to
// the series: the occurrence keeps a mark that hides the series' entry there.
constexpr int kHidingMarkKept = 1;

// Notes modes of the enumerations: which notes column a reader selects.
namespace notesmode {
constexpr int kShortText = 1; // 0 and 1: SZ_NOTES_TT, up to 255 characters
constexpr int kLongText = 3;  // 2 and 3: SZ_NOTES_MAX, read up to 8191 and kept up to 4096 characters
constexpr int kRichText = 4;  // NOTES_RB with its size SIZEI
} // namespace notesmode

// The bytes of the blob column (empty for NULL); initialSize is the size expected, which the reads are
// sized by (a longer blob is read whole all the same).
QRVN_PROCS_EXPORT std::vector<BYTE> ReadBlobBytes(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, int columnId,
                                unsigned initialSize, DbCallSite site);
// The time-zone record of a blob column; a blob of another length than 172 bytes is logged and thrown
// as sizeCode.
QRVN_PROCS_EXPORT TIME_ZONE_INFORMATION ReadZoneRecord(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, int columnId,
                                     HRESULT sizeCode, DbCallSite site);
// Adds a zone record column fetched as its bytes with the row (ZoneRecordOf), so that no blob is read
// for it.
QRVN_PROCS_EXPORT void AddZoneColumn(CSQLDataGetter& row, int columnId);
// The time-zone record of a column added with AddZoneColumn; a value of another length than 172 bytes
// (NULL: none) is logged and thrown as sizeCode.
QRVN_PROCS_EXPORT TIME_ZONE_INFORMATION ZoneRecordOf(const CSQLDataGetter& row, int columnId, HRESULT sizeCode, DbCallSite site);
// The user's snooze span of a reminder row's SNOOZE_SPAN (days); NULL gives the option's default.
QRVN_PROCS_EXPORT COleDateTimeSpan ReadSnoozeSpan(const CSQLDataGetter& row);
// A UTC timestamp column as a local file time (NULL reads as the zero file time first).
QRVN_PROCS_EXPORT FILETIME ReadLocalFileTime(const CSQLDataGetter& row, int columnId);
// A UTC timestamp column in local time, or as stored for all-day values.
QRVN_PROCS_EXPORT COleDateTime ReadEventTime(const CSQLDataGetter& row, int columnId, BOOL allDay);

// Adds the notes column of the mode to the column list.
QRVN_PROCS_EXPORT void AddNotesColumn(CSQLDataGetter& row, int notesMode);
// Sets the item's notes from the column of the mode: a short or long text cut to 255 or 4096
// characters, or the rich text (emptied when NOTES_RB is NULL). True when the column held notes (the
// rich text not NULL; the texts always).
QRVN_PROCS_EXPORT bool ReadNotes(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, int notesMode, CBaseObj& item,
               DbCallSite site);

// The kept categories of SZ_CATEGORIES (those the known list has; none without a list), the first
// becoming the primary category.
QRVN_PROCS_EXPORT void ApplyRowCategories(const CSQLDataGetter& row, const CCategoryMan* known, CBaseObj& item);
// The pattern of the RECUR_* columns given to the item when RECUR_FLAGS is not 0 (false otherwise).
// A NULL RECUR_END reads as the null date with endNullAsNull, else as the zero date.
QRVN_PROCS_EXPORT bool ApplyRowRecurrence(const CSQLDataGetter& row, CBaseRecurrenceImpl& item, BOOL endNullAsNull = FALSE);
// The task's due and start dates (a start date counts only beside a due date), and either its
// completion (DT_COMPLETED set) or its status and percentage. True when the task is completed.
QRVN_PROCS_EXPORT bool ApplyRowTaskDates(const CSQLDataGetter& row, CTaskObj& task);
// The names of SZ_USERS appended to the item's users.
QRVN_PROCS_EXPORT void ApplyRowUsers(const CSQLDataGetter& row, CBaseObj& item);
