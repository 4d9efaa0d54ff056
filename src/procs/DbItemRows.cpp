/*
 * Turns the columns of a fetched row into the parts of an item that several readers share. The
 * reader must have added the columns before the fetch, and the notes and zone pairs depend on
 * that: AddNotesColumn goes with ReadNotes under the same mode, AddZoneColumn with ZoneRecordOf.
 * Values are taken straight from the row, except that ReadBlobBytes opens a blob in the caller's
 * transaction, for rich notes and for ReadZoneRecord. Both zone paths end in one size check. The
 * functions keep no state between calls.
 */
#include "procs/DbItemRows.h"

#include "core/dates/SupportTimeZone.h"
#include "core/log/CoreOptions.h"
#include "db/CBlobData.h"
#include "db/ColumnIds.h"
#include "db/LogDbStatus.h"
#include "items/CBaseObj.h"
#include "items/CBaseRecurrenceImpl.h"
#include "items/CCategoryMan.h"
#include "items/CTaskObj.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "procs/DbRowLists.h"

#include <algorithm>
#include <cstring>
#include <span>

// ZoneRecordOfBytes copies stored bytes straight over the struct, so a platform where the sizes
// differ must not compile.
static_assert(sizeof(TIME_ZONE_INFORMATION) == kZoneRecordSize, "a stored zone record is the platform's record");

namespace {

constexpr int kLongNotesReadLength = 8191;
constexpr int kLongNotesKeptLength = 4096;

} // namespace

std::vector<BYTE> ReadBlobBytes(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, int columnId,
                                unsigned initialSize, DbCallSite site)
{
    // A NULL column has no blob to open, so the empty vector comes back without a read.
    if (!row.IsNotNull(columnId))
        return {};
    std::vector<BYTE> bytes;
    CBlobData blob;
    if (blob.ReadToBytes(db->GetHandlePtr(), tr->GetHandlePtr(), row.GetBlobId(columnId), bytes, initialSize) != 0)
        ThrowDbStatus(blob, site.file, site.line);
    return bytes;
}

COleDateTimeSpan ReadSnoozeSpan(const CSQLDataGetter& row)
{
    if (row.IsNotNull(COLID_SNOOZE_SPAN))
        return COleDateTimeSpan(row.GetDouble(COLID_SNOOZE_SPAN));
    // The option counts minutes, hence the third argument, while a stored span counts days: 0.5 is
    // twelve hours.
    return COleDateTimeSpan(0, 0, GetCoreOptions()->defaultSnoozeMinutes, 0);
}

namespace {

// Room for a zone record of a wrong length, so that it still reaches the size check and is refused
// with the reader's code; only a far longer value fails the fetch itself.
constexpr int kZoneColumnBytes = 1024;

TIME_ZONE_INFORMATION ZoneRecordOfBytes(std::span<const BYTE> bytes, HRESULT sizeCode, DbCallSite site)
{
    // The check must come before the copy, which reads a full record whatever the span holds. A
    // NULL column arrives here as 0 bytes and is refused the same way.
    if (bytes.size() != size_t(kZoneRecordSize)) {
        CString text;
        text.Format(u"A stored time zone has %d bytes", int(bytes.size()));
        ThrowDbCode(sizeCode, text, CString(), site.file, site.line);
    }
    TIME_ZONE_INFORMATION zone;
    std::memcpy(&zone, bytes.data(), sizeof zone);
    return zone;
}

} // namespace

TIME_ZONE_INFORMATION ReadZoneRecord(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, int columnId,
                                     HRESULT sizeCode, DbCallSite site)
{
    return ZoneRecordOfBytes(ReadBlobBytes(db, tr, row, columnId, kZoneRecordSize, site), sizeCode, site);
}

void AddZoneColumn(CSQLDataGetter& row, int columnId) { row.AddOctetsColumn(columnId, kZoneColumnBytes); }

TIME_ZONE_INFORMATION ZoneRecordOf(const CSQLDataGetter& row, int columnId, HRESULT sizeCode, DbCallSite site)
{
    return ZoneRecordOfBytes(row.GetOctets(columnId), sizeCode, site);
}

FILETIME ReadLocalFileTime(const CSQLDataGetter& row, int columnId)
{
    return UtcToLocalFileTime(row.GetFileTime(columnId));
}

COleDateTime ReadEventTime(const CSQLDataGetter& row, int columnId, BOOL allDay)
{
    const COleDateTime stored = row.GetDateTime(columnId);
    // An all-day value names a date, not a moment: five hours behind UTC, a shifted midnight would
    // land at 19:00 on the day before.
    return allDay ? stored : UtcToLocalDateTime(stored);
}

void AddNotesColumn(CSQLDataGetter& row, int notesMode)
{
    // ReadNotes tests the mode against the same bounds; if the two drift apart, it asks for a
    // column that was not selected. Everything above 3 falls to the rich text.
    if (notesMode <= notesmode::kShortText) {
        row.AddStringColumn(COLID_SZ_NOTES_TT, kShortNotesLength);
    } else if (notesMode <= notesmode::kLongText) {
        row.AddStringColumn(COLID_SZ_NOTES_MAX, kLongNotesReadLength);
    } else {
        row.AddLongColumn(COLID_SIZEI);
        row.AddBlobColumn(COLID_NOTES_RB);
    }
}

bool ReadNotes(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, int notesMode, CBaseObj& item,
               DbCallSite site)
{
    if (notesMode <= notesmode::kShortText) {
        item.SetNotesText(row.GetString(COLID_SZ_NOTES_TT), kShortNotesLength);
        return true;
    }
    if (notesMode <= notesmode::kLongText) {
        item.SetNotesText(row.GetString(COLID_SZ_NOTES_MAX), kLongNotesKeptLength);
        return true;
    }
    if (!row.IsNotNull(COLID_NOTES_RB)) {
        item.SetNotesRtf(CStringA());
        return false;
    }
    // SIZEI is only a hint for the read. It is raised to at least 1 before the cast, since a size
    // of -1 would otherwise become 4294967295.
    const std::vector<BYTE> bytes =
        ReadBlobBytes(db, tr, row, COLID_NOTES_RB, unsigned(std::max(row.GetLong(COLID_SIZEI), 1)), site);
    // The bytes carry no terminator of their own, so the length has to be passed along.
    item.SetNotesRtf(CStringA(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    return true;
}

void ApplyRowCategories(const CSQLDataGetter& row, const CCategoryMan* known, CBaseObj& item)
{
    // Without a known list the category list is emptied, but the primary category is left as it
    // was.
    if (known == nullptr) {
        item.GetCategories().RemoveAll();
        return;
    }
    const DbRowCategories kept = ReadRowCategories(row.GetString(COLID_SZ_CATEGORIES), *known, item.GetCategories());
    // 0 means that no category was kept; the item's primary category then stays unchanged.
    if (kept.first != 0)
        item.SetPrimaryCategoryUid(kept.first);
}

void ApplyRowUsers(const CSQLDataGetter& row, CBaseObj& item)
{
    CStringArray users;
    ReadRowUsers(row.GetString(COLID_SZ_USERS), users);
    for (int i = 0; i < users.GetSize(); ++i)
        item.AddUser(users[i]);
}

bool ApplyRowRecurrence(const CSQLDataGetter& row, CBaseRecurrenceImpl& item, BOOL endNullAsNull)
{
    const DWORD flags = DWORD(row.GetLong(COLID_RECUR_FLAGS));
    // The other RECUR columns are not looked at in this case, and a pattern the item already holds
    // is not cleared.
    if (flags == 0)
        return false;
    // The casts keep only the low bits, so span and end count must fit in 65535, week start and
    // day in 255.
    item.SetRecurrence(flags, BYTE(row.GetLong(COLID_RECUR_WEEK_START, 2)), WORD(row.GetLong(COLID_RECUR_SPAN)),
                       BYTE(row.GetLong(COLID_RECUR_DAY)), WORD(row.GetLong(COLID_RECUR_END_COUNT)),
                       row.GetDateTime(COLID_RECUR_START, FALSE), row.GetDateTime(COLID_RECUR_END, endNullAsNull));
    return true;
}

bool ApplyRowTaskDates(const CSQLDataGetter& row, CTaskObj& task)
{
    if (row.IsNotNull(COLID_DT_DUE)) {
        task.SetDueDate(row.GetDateTime(COLID_DT_DUE));
        if (row.IsNotNull(COLID_DT_START))
            task.SetStartDate(row.GetDateTime(COLID_DT_START));
    }
    // A completion date decides alone: the status and percentage columns are then ignored,
    // whatever they hold.
    if (row.IsNotNull(COLID_DT_COMPLETED)) {
        task.MarkCompleted(row.GetDateTime(COLID_DT_COMPLETED));
        return true;
    }
    task.SetStatus(BYTE(row.GetLong(COLID_STATUS)));
    task.SetPercentComplete(BYTE(row.GetLong(COLID_PERCENTAGE)));
    return false;
}
