/*
 * Runs the select procedures for the events of a date range and turns each fetched row into an
 * item that the request's callback sees. The request is first bound as parameters and the row's
 * columns are registered; then a row maker picks a series, an occurrence or a deleted occurrence
 * by the instance date and deleted columns. EventColumns ties the two halves together, since the
 * optional columns that were registered are the ones the makers may read. The range reader keeps
 * one statement open across calls and reruns it with a new range. The navigator and the busy-time
 * read have shorter column lists and makers of their own. Times that are refused stop a read by
 * throwing.
 */
#include "procs/DbCalendarEvents.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbStatementCache.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CEventObjInstance.h"
#include "items/CFolderInfo.h"
#include "items/EventTimes.h"
#include "procs/DbEventReminderValues.h"
#include "procs/DbItemRows.h"
#include "procs/EnumerateItemRows.h"
#include "procs/DomainWidths.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kGroupTextLength = 8191;
constexpr int kTextListLength = 1023;
// FLAG_ACCESS is stored as an offset from this code: MakeEventOfRow adds the base, so a stored 0
// becomes kCodeNormal before it is compared with the two codes below.
constexpr int kAccessCodeBase = itemaccess::kCodeNormal;
constexpr int kAccessPrivate = itemaccess::kCodePrivate;
constexpr int kAccessShared = itemaccess::kCodeSharedWithAll;
// Bit of RECUR_FLAGS that makes MakeOccurrence call SetAgeFlagOf; without it an occurrence is not
// given the age flag.
constexpr DWORD kRecurCountsAge = 0x4000000;

// Override bits of DIFF and the setters' flags they stand for.
constexpr DWORD kDiffName = 0x1;
constexpr DWORD kDiffLocation = 0x2;
constexpr DWORD kDiffNotes = 0x4;
constexpr DWORD kDiffPriority = 0x10;
constexpr DWORD kDiffStatus = 0x20;
constexpr DWORD kDiffShowTimeAs = 0x40;

// What differs between the members of the family.
struct EventColumns {
    // The agenda read and the busy-time statement leave this default as it is, so changing it
    // changes what both of them do.
    int notesMode = notesmode::kShortText;
    bool guid = false;
    // Selected adds the SZ_CATEGORIES column to the row, applied puts its content on the item.
    // Applied must not be set without selected; the agenda selects always and applies on request,
    // the calendar sets both alike.
    bool categoriesSelected = false;
    bool categoriesApplied = false;
    bool users = false;
};

// Binds the same local range twice, as UTC and as local time. With the computer at UTC+2, a start
// of 00:00 goes out as 22:00 of the day before in DT_R_S_U and as 00:00 in DT_R_S_L.
void AddRangeParameters(CSQLDataSetter& parameters, const COleDateTime& start, const COleDateTime& end)
{
    parameters.AddDateTime(COLID_DT_R_S_U, LocalToUtcDateTime(start));
    parameters.AddDateTime(COLID_DT_R_E_U, LocalToUtcDateTime(end));
    parameters.AddDateTime(COLID_DT_R_S_L, start);
    parameters.AddDateTime(COLID_DT_R_E_L, end);
}

// New values for the range parameters AddRangeParameters added.
void SetRangeParameters(CSQLDataSetter& parameters, const COleDateTime& start, const COleDateTime& end)
{
    // These must be the same four identifiers that AddRangeParameters binds: one left out here
    // would keep the previous range when the statement is rerun, and the UTC and local halves
    // would disagree.
    parameters.SetDateTime(COLID_DT_R_S_U, LocalToUtcDateTime(start));
    parameters.SetDateTime(COLID_DT_R_E_U, LocalToUtcDateTime(end));
    parameters.SetDateTime(COLID_DT_R_S_L, start);
    parameters.SetDateTime(COLID_DT_R_E_L, end);
}

// The values from the user to the category filter, which every member of the family takes in this order.
void AddRangeAndFilterParameters(CSQLDataSetter& parameters, const CDbEnumItemsParams& request)
{
    parameters.AddString(COLID_SZ_USER, kSysName31, request.m_user);
    AddRangeParameters(parameters, request.m_rangeStart, request.m_rangeEnd);
    parameters.AddLong(COLID_GET_PRIVATE, request.m_privateMode);
    parameters.AddLong(COLID_GET_REMINDERS, request.m_wantReminders);
    parameters.AddLong(COLID_GET_CATEGORIES, request.m_wantCategories);
    parameters.AddLong(COLID_GET_USERS, request.m_wantUsers);
    parameters.AddLong(COLID_GET_INSTANCES, request.m_wantOccurrences);
    parameters.AddLong(COLID_UID_FILTER, request.m_filterUid);
    parameters.AddLong(COLID_UID_FILTER_TYPE, request.m_filterKind);
}

// For the group and agenda procedures, which take the section and the selection after the filter.
// The calendar view takes neither; AddCalendarViewParameters ends with the notes mode instead.
void AddRequestParameters(CSQLDataSetter& parameters, const CDbEnumItemsParams& request)
{
    AddRangeAndFilterParameters(parameters, request);
    parameters.AddLong(COLID_STYPE, request.m_section);
    // Any selection other than 0 is bound as 1, so the procedure learns that there is one but not
    // which.
    parameters.AddLong(COLID_F_SELECT, request.m_selection != 0 ? 1 : 0);
}

// Registers the columns the select text is built from. The guid, category, user and notes columns
// depend on the EventColumns value, and the row makers test the same value before reading them, so
// one value has to serve both calls.
void AddEventColumns(CSQLDataGetter& row, const EventColumns& columns)
{
    for (int id : {COLID_UIDFOLDER, COLID_UID, COLID_UID_CATEGORY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    row.AddDateTimeColumn(COLID_DT_INSTANCE);
    for (int id : {COLID_FLAG_DELETED, COLID_DIFF, COLID_ALLDAY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_START);
    row.AddDateTimeColumn(COLID_DT_END);
    AddZoneColumn(row, COLID_BIN_TZS);
    for (int id : {COLID_PRIORITY, COLID_STATUS, COLID_FLAG_SHOWTIMEAS})
        row.AddLongColumn(id);
    row.AddStringColumn(COLID_SZ_NAME, kName255);
    row.AddStringColumn(COLID_SZ_LOCATION, kLocation250);
    AddNotesColumn(row, columns.notesMode);
    if (columns.guid)
        row.AddStringColumn(COLID_GUID, kGuid250);
    if (columns.categoriesSelected)
        row.AddStringColumn(COLID_SZ_CATEGORIES, kTextListLength);
    if (columns.users)
        row.AddStringColumn(COLID_SZ_USERS, kTextListLength);
    for (int id : {COLID_RECUR_FLAGS, COLID_RECUR_WEEK_START, COLID_RECUR_SPAN, COLID_RECUR_DAY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_RECUR_START);
    row.AddLongColumn(COLID_RECUR_END_COUNT);
    row.AddDateTimeColumn(COLID_RECUR_END);
    row.AddDateTimeColumn(COLID_DT_REMINDER_REAL);
    for (int id : {COLID_FLAG_SNOOZED, COLID_F_READONLY, COLID_FLAG_LOCKED, COLID_FLAG_OWNER, COLID_FLAG_ATTACH,
                   COLID_FLAG_FOREIGN, COLID_FLAG_ACCESS})
        row.AddLongColumn(id);
}

// Refused times stop the enumeration: the row's UID goes to the log in place of a code.
[[noreturn]] void ThrowRefusedTimes(const CSQLDataGetter& row, const char* file, int line)
{
    GetAppLog()->LogError(HRESULT(row.GetLong(COLID_UID)), CString(u"Times refused"), CString(), 3, file, line, TRUE,
                          TRUE);
    ThrowDbCode(QRVN_E_DB_INTEGRITY, CString(u"Stored event times refused"), CString(), file, line);
}

// Sets the times of a series (with the row's zone, given for both zone arguments) or of an
// occurrence (null zone). The all-day flag is read first because it decides how both stored times
// are read. Times that SetTimes refuses throw, so such an item never reaches the callback.
void SetTimesOf(CEventObj& event, const CSQLDataGetter& row, const TIME_ZONE_INFORMATION* zone)
{
    const BOOL allDay = row.GetLong(COLID_ALLDAY) != 0;
    if (!event.SetTimes(allDay, ReadEventTime(row, COLID_DT_START, allDay), ReadEventTime(row, COLID_DT_END, allDay),
                        zone, zone, CString(), CString(), CString(), CString()))
        ThrowRefusedTimes(row, __FILE__, __LINE__);
}

void SetReminderOf(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, const CSQLDataGetter& row)
{
    // A null real reminder time means the event has no reminder: the item is left untouched and
    // the extra select for the reminder values is saved.
    if (!row.IsNotNull(COLID_DT_REMINDER_REAL))
        return;
    // This call is given the event and not the row, so whatever it needs to find the stored values
    // must already be on the item. Both callers set identity and times before they come here.
    DbExec_EVENT_REMINDER_VALUES(db, tr, event);
    event.SetReminderOn(row.GetLong(COLID_FLAG_SNOOZED) != 0);
    event.SetRealReminderTime(row.GetDateTime(COLID_DT_REMINDER_REAL));
}

// Sets flags and never clears one, so it counts on an item that was just made. Calling it on an
// item reused from another row would leave that row's marks standing.
void SetFlagsOf(CBaseObj& item, const CSQLDataGetter& row, int accessCode, int foreign)
{
    if (row.GetLong(COLID_FLAG_OWNER) != 0)
        item.SetLoadFlags(itemload::kOwner);
    if (row.GetLong(COLID_F_READONLY) != 0)
        item.SetStateFlags(itemstate::kReadOnlyFolder);
    if (row.GetLong(COLID_FLAG_LOCKED) != 0)
        item.SetStateFlags(itemstate::kLocked);
    if (row.GetLong(COLID_FLAG_ATTACH) != 0)
        item.SetStateFlags(itemstate::kHasAttachments);
    // A private event on a row marked foreign still gets its access code below, but not the
    // kAccess load flag.
    if (accessCode == kAccessPrivate && foreign == 0)
        item.SetLoadFlags(itemload::kAccess);
    item.SetAccessCode(accessCode, 1);
}

void SetIdentityOf(CBaseObj& item, const CSQLDataGetter& row)
{
    item.SetFolderUid(row.GetLong(COLID_UIDFOLDER));
    item.SetUid(row.GetLong(COLID_UID));
    item.SetPrimaryCategoryUid(UINT(row.GetLong(COLID_UID_CATEGORY)));
}

// Builds every event whose row has no instance date, so single events come through here as well as
// recurring ones.
std::unique_ptr<CEventObj> MakeSeries(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row,
                                      const CDbEnumItemsParams& request, const EventColumns& columns,
                                      const TIME_ZONE_INFORMATION& zone, int accessCode, int foreign)
{
    auto event = std::make_unique<CEventObj>();
    SetIdentityOf(*event, row);
    event->SetModified(ReadLocalFileTime(row, COLID_DT_MODIFIED));
    event->SetPriority(row.GetLong(COLID_PRIORITY));
    event->SetStatus(row.GetLong(COLID_STATUS));
    event->SetShowTimeAs(BYTE(row.GetLong(COLID_FLAG_SHOWTIMEAS)));
    // The qualified call takes the base class's setter directly, past any SetName that CEventObj
    // itself declares or overrides.
    event->CBaseObj::SetName(row.GetString(COLID_SZ_NAME));
    event->SetLocation(row.GetString(COLID_SZ_LOCATION));
    SetTimesOf(*event, row, &zone);
    ReadNotes(db, tr, row, columns.notesMode, *event, QDB_SITE);
    ApplyRowRecurrence(row, *event);
    SetReminderOf(db, tr, *event, row);
    SetFlagsOf(*event, row, accessCode, foreign);
    if (columns.guid)
        event->SetGuid(row.GetString(COLID_GUID));
    if (columns.categoriesApplied)
        ApplyRowCategories(row, request.m_categories, *event);
    // The user list is applied only when the event is not shared with all and the row is not
    // foreign. MakeOccurrence applies no users at all, even when the column was selected.
    if (columns.users && accessCode != kAccessShared && foreign == 0)
        ApplyRowUsers(row, *event);
    return event;
}

// The occurrence shows the age when it lies on the day the pattern gives it.
void SetAgeFlagOf(CEventObjInstance& occurrence, const TIME_ZONE_INFORMATION& zone)
{
    // Works on a copy, so the occurrence keeps its instance date in the event's zone. The
    // conversion can change the day: an instance at 23:00 in a zone two hours behind the computer
    // is 01:00 of the next day here, and that is the day the start is compared with. An occurrence
    // moved to another day gets no flag.
    COleDateTime instance = occurrence.GetInstanceDate();
    if (!ZoneTimeToLocalTime(&zone, &instance)) {
        // A failed conversion costs only the age flag: it is logged, and the occurrence is still
        // completed and handed over.
        QLOG_ERROR(HRESULT(1), CString(u"The occurrence date could not be converted"));
        return;
    }
    if (IsSameDate(instance, occurrence.GetStart()))
        occurrence.SetLoadFlags(occurrenceload::kCountsAge);
}

// Builds a stored occurrence that differs from its series. DIFF tells which values are its own,
// and each such setter takes that mark together with the value of the row.
std::unique_ptr<CEventObj> MakeOccurrence(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row,
                                          const CDbEnumItemsParams& request, const EventColumns& columns,
                                          const TIME_ZONE_INFORMATION& zone, int accessCode, int foreign)
{
    auto occurrence = std::make_unique<CEventObjInstance>();
    const DWORD diff = DWORD(row.GetLong(COLID_DIFF));
    SetIdentityOf(*occurrence, row);
    occurrence->SetInstanceDate(row.GetDateTime(COLID_DT_INSTANCE));
    occurrence->SetModified(ReadLocalFileTime(row, COLID_DT_MODIFIED));
    occurrence->SetSeriesStart(row.GetDateTime(COLID_RECUR_START, FALSE));
    // No zone is set on the occurrence. The row's zone, passed in as a parameter, serves only the
    // age check further down.
    SetTimesOf(*occurrence, row, nullptr);
    // The value is passed whether or not its bit is set; the first argument alone says that it
    // overrides the series. With DIFF 0x21 the name (0x1) and the status (0x20) are marked as
    // overrides, while priority, location and show-time-as are not.
    occurrence->SetPriority((diff & kDiffPriority) != 0, row.GetLong(COLID_PRIORITY));
    occurrence->SetStatus((diff & kDiffStatus) != 0, row.GetLong(COLID_STATUS));
    occurrence->SetShowTimeAs((diff & kDiffShowTimeAs) != 0, BYTE(row.GetLong(COLID_FLAG_SHOWTIMEAS)));
    occurrence->SetName((diff & kDiffName) != 0, row.GetString(COLID_SZ_NAME));
    occurrence->SetLocation((diff & kDiffLocation) != 0, row.GetString(COLID_SZ_LOCATION));
    // Below the rich text mode the DIFF bit decides whether the notes are an override. From rich
    // text on the NOTES_RB column decides: when it is null nothing is read and no override is set,
    // whatever DIFF says.
    if (columns.notesMode < notesmode::kRichText) {
        ReadNotes(db, tr, row, columns.notesMode, *occurrence, QDB_SITE);
        occurrence->SetNotesOverride((diff & kDiffNotes) != 0);
    } else if (row.IsNotNull(COLID_NOTES_RB)) {
        ReadNotes(db, tr, row, columns.notesMode, *occurrence, QDB_SITE);
        occurrence->SetNotesOverride(TRUE);
    }
    // SetAgeFlagOf reads the instance date and the start back from the occurrence, so this has to
    // come after SetInstanceDate and SetTimesOf.
    if ((DWORD(row.GetLong(COLID_RECUR_FLAGS)) & kRecurCountsAge) != 0)
        SetAgeFlagOf(*occurrence, zone);
    SetReminderOf(db, tr, *occurrence, row);
    SetFlagsOf(*occurrence, row, accessCode, foreign);
    if (columns.guid)
        occurrence->SetGuid(row.GetString(COLID_GUID));
    if (columns.categoriesApplied)
        ApplyRowCategories(row, request.m_categories, *occurrence);
    return occurrence;
}

// A deleted occurrence carries only its identity, instance date and mark, enough for the receiver
// to leave that date out when it expands the series. Times and zone are not read, so their content
// cannot make the row fail.
std::unique_ptr<CEventObj> MakeDeletedOccurrence(const CSQLDataGetter& row)
{
    auto occurrence = std::make_unique<CEventObjInstance>();
    SetIdentityOf(*occurrence, row);
    occurrence->SetInstanceDate(row.GetDateTime(COLID_DT_INSTANCE));
    occurrence->SetStateFlags(exceptionstate::kDeleted);
    return occurrence;
}

// Chooses the maker for one row. A null instance date means a series or a single event, otherwise
// the row is a stored occurrence.
std::unique_ptr<CEventObj> MakeEventOfRow(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row,
                                          const CDbEnumItemsParams& request, const EventColumns& columns)
{
    const int accessCode = row.GetLong(COLID_FLAG_ACCESS) + kAccessCodeBase;
    const int foreign = row.GetLong(COLID_FLAG_FOREIGN);
    const bool series = !row.IsNotNull(COLID_DT_INSTANCE);
    // Tested ahead of the zone, so a deleted occurrence never has its zone record read. A deleted
    // mark on a row without an instance date is not looked at here.
    if (!series && row.GetLong(COLID_FLAG_DELETED) != 0)
        return MakeDeletedOccurrence(row);
    const TIME_ZONE_INFORMATION zone = ZoneRecordOf(row, COLID_BIN_TZS, QRVN_E_DB_INTEGRITY, QDB_SITE);
    if (series)
        return MakeSeries(db, tr, row, request, columns, zone, accessCode, foreign);
    return MakeOccurrence(db, tr, row, request, columns, zone, accessCode, foreign);
}

void EnumerateEvents(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams& request, const char* procedure,
                     CSQLDataSetter& parameters, const EventColumns& columns)
{
    CSQLDataGetter row;
    AddEventColumns(row, columns);
    // The reminder spans of every event with a reminder are read by one select, prepared once for the
    // whole range (a month of a full calendar holds a hundred or more such events).
    CDbStatementCache statements(*db, true);
    // The maker captures the same row object that is passed in for fetching, so it sees the row
    // fetched last. The statement cache declared above is not named again, but has to stay in
    // scope until this call returns.
    EnumerateItemRows(db, tr, request, procedure, parameters, row, columns.notesMode,
                      [&] { return MakeEventOfRow(db, tr, row, request, columns); });
}

// A single event of the navigator: its times alone, checked as SetTimes checks them; the read gives no zone for
// it, and its marks fall on the days of its local times whatever its zone.
std::unique_ptr<CEventObj> MakeNavigatorSingleEvent(const CSQLDataGetter& row)
{
    auto event = std::make_unique<CEventObj>();
    SetIdentityOf(*event, row);
    const BOOL allDay = row.GetLong(COLID_ALLDAY) != 0;
    const COleDateTime start = ReadEventTime(row, COLID_DT_START, allDay);
    const COleDateTime end = ReadEventTime(row, COLID_DT_END, allDay);
    // SetStartEnd gives no result that is looked at here, so the times are checked before they are
    // set; the other makers leave this to SetTimes.
    if (CheckEventTimes(allDay, start, end) != EventTimesFault::None)
        ThrowRefusedTimes(row, __FILE__, __LINE__);
    event->SetStartEnd(allDay, start, end);
    return event;
}

// The navigator's rows: identifiers, times and recurrence only.
std::unique_ptr<CEventObj> MakeNavigatorEvent(const CSQLDataGetter& row)
{
    const bool series = !row.IsNotNull(COLID_DT_INSTANCE);
    if (!series && row.GetLong(COLID_FLAG_DELETED) != 0)
        return MakeDeletedOccurrence(row);
    // Has to stay ahead of ZoneRecordOf, because a single event's row brings no zone to read.
    // RECUR_FLAGS of 0 is what marks an event as single.
    if (series && row.GetLong(COLID_RECUR_FLAGS) == 0)
        return MakeNavigatorSingleEvent(row);
    const TIME_ZONE_INFORMATION zone = ZoneRecordOf(row, COLID_BIN_TZS, QRVN_E_DB_INTEGRITY, QDB_SITE);
    if (series) {
        auto event = std::make_unique<CEventObj>();
        SetIdentityOf(*event, row);
        SetTimesOf(*event, row, &zone);
        ApplyRowRecurrence(row, *event);
        return event;
    }
    auto occurrence = std::make_unique<CEventObjInstance>();
    SetIdentityOf(*occurrence, row);
    occurrence->SetInstanceDate(row.GetDateTime(COLID_DT_INSTANCE));
    SetTimesOf(*occurrence, row, nullptr);
    return occurrence;
}

// The busy-time rows: identifiers, times, recurrence and show-time-as only.
void AddBusyColumns(CSQLDataGetter& row)
{
    for (int id : {COLID_UIDFOLDER, COLID_UID})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_INSTANCE);
    for (int id : {COLID_FLAG_DELETED, COLID_DIFF, COLID_ALLDAY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_START);
    row.AddDateTimeColumn(COLID_DT_END);
    AddZoneColumn(row, COLID_BIN_TZS);
    for (int id : {COLID_FLAG_SHOWTIMEAS, COLID_RECUR_FLAGS, COLID_RECUR_WEEK_START, COLID_RECUR_SPAN, COLID_RECUR_DAY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_RECUR_START);
    row.AddLongColumn(COLID_RECUR_END_COUNT);
    row.AddDateTimeColumn(COLID_RECUR_END);
}

// Leaves out the primary category that SetIdentityOf sets, because the busy-time select has no
// UID_CATEGORY column.
void SetBusyIdentityOf(CBaseObj& item, const CSQLDataGetter& row)
{
    item.SetFolderUid(row.GetLong(COLID_UIDFOLDER));
    item.SetUid(row.GetLong(COLID_UID));
}

// Makes the reduced item of the busy-time read. Unlike MakeEventOfRow it reads the zone only for
// rows without an instance date, single events included, so an occurrence does not depend on its
// zone column.
std::unique_ptr<CEventObj> MakeBusyEvent(const CSQLDataGetter& row)
{
    if (!row.IsNotNull(COLID_DT_INSTANCE)) {
        const TIME_ZONE_INFORMATION zone = ZoneRecordOf(row, COLID_BIN_TZS, QRVN_E_DB_INTEGRITY, QDB_SITE);
        auto event = std::make_unique<CEventObj>();
        SetBusyIdentityOf(*event, row);
        event->SetShowTimeAs(BYTE(row.GetLong(COLID_FLAG_SHOWTIMEAS)));
        SetTimesOf(*event, row, &zone);
        ApplyRowRecurrence(row, *event);
        return event;
    }
    auto occurrence = std::make_unique<CEventObjInstance>();
    SetBusyIdentityOf(*occurrence, row);
    occurrence->SetInstanceDate(row.GetDateTime(COLID_DT_INSTANCE));
    // Comes after the instance date, which the receiver needs to know the date that is dropped,
    // and before the times, which a deleted occurrence does not need.
    if (row.GetLong(COLID_FLAG_DELETED) != 0) {
        occurrence->SetStateFlags(exceptionstate::kDeleted);
        return occurrence;
    }
    occurrence->SetSeriesStart(row.GetDateTime(COLID_RECUR_START, FALSE));
    SetTimesOf(*occurrence, row, nullptr);
    // DIFF 0x40 marks the value as the occurrence's own; with the bit clear the row's value is
    // still passed, but not as an override.
    occurrence->SetShowTimeAs((DWORD(row.GetLong(COLID_DIFF)) & kDiffShowTimeAs) != 0,
                              BYTE(row.GetLong(COLID_FLAG_SHOWTIMEAS)));
    return occurrence;
}

} // namespace

namespace {

// Turns the request's wishes into the column choice. The same request fields are also bound as
// parameters, so what the procedure is asked for and what the row selects stay in step.
EventColumns CalendarColumns(const CDbEnumItemsParams& request)
{
    EventColumns columns;
    columns.notesMode = request.m_notesMode;
    columns.guid = request.m_wantGuid != 0;
    columns.categoriesSelected = columns.categoriesApplied = request.m_wantCategories != 0;
    columns.users = request.m_wantUsers != 0;
    return columns;
}

// Only the long plain text (notes modes 2 and 3) needs the group procedure's SZ_NOTES_MAX; a row of it carries
// 8191 characters and the two notes blobs read through every step of the engine, for each event whether it has
// notes or not. The other modes read the same rows through the view's procedure, which hands over of the notes
// only what the mode uses.
bool NeedsLongNotes(const CDbEnumItemsParams& request)
{
    // Both bounds count: modes 2 and 3 give true, while mode 1 below them and the rich modes from
    // 4 up give false and go to the view.
    return request.m_notesMode > notesmode::kShortText && request.m_notesMode <= notesmode::kLongText;
}

// Binds the folder group first, then the shared values, and the notes mode last. The empty group
// is refused before anything is bound, which serves both the one-time read and the range reader.
void AddCalendarViewParameters(CSQLDataSetter& parameters, const CDbEnumItemsParams& request, const CString& group)
{
    if (group.IsEmpty())
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, CString(u"No event folders to read"));
    parameters.AddString(COLID_SZ_GROUP, kGroupTextLength, group);
    AddRangeAndFilterParameters(parameters, request);
    parameters.AddLong(COLID_GET_NOTES, request.m_notesMode);
}

} // namespace

void DbExec_E_EVENTS_CALENDAR_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* requestPointer,
                                    const CString& group)
{
    CDbEnumItemsParams& request = *requestPointer;
    CSQLDataSetter parameters;
    // The two procedures take different parameters: the group's gets section and selection but no
    // notes mode, the view's gets the notes mode but neither of the others. A request's section
    // and selection therefore have an effect on the long text path alone.
    if (NeedsLongNotes(request)) {
        // Repeated here because this path does not go through AddCalendarViewParameters, which
        // makes the same check for the view.
        if (group.IsEmpty())
            QDB_THROW_CODE(QRVN_E_INVALID_DATA, CString(u"No event folders to read"));
        parameters.AddString(COLID_SZ_GROUP, kGroupTextLength, group);
        AddRequestParameters(parameters, request);
        EnumerateEvents(db, tr, request, "E_EVENTS_CALENDAR_GROUP", parameters, CalendarColumns(request));
        return;
    }
    AddCalendarViewParameters(parameters, request, group);
    EnumerateEvents(db, tr, request, "E_EVENTS_CALENDAR_VIEW", parameters, CalendarColumns(request));
}

void DbExec_E_EVENTS_CALENDAR_VIEW(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request,
                                   const CString& group)
{
    DbExec_E_EVENTS_CALENDAR_GROUP(db, tr, request, group);
}

// Keeps together what an open statement needs from one Read to the next. The row set is declared
// last so that it is destroyed first, while the parameters and the row it was opened with still
// exist; keep that order when adding members.
struct CDbEventRangeReader::Statement {
    Statement(CDbDataBase* db, CDbTransaction* tr) : rows(db, tr) {}
    CSQLDataSetter parameters;
    CSQLDataGetter row;
    EventColumns columns;
    CDbRowSet rows;
};

// Runs nothing and checks nothing yet. The group text is copied, but the database, transaction and
// request are kept as pointers and used by every Read, so they must outlive the reader.
CDbEventRangeReader::CDbEventRangeReader(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request,
                                         const CString& group, bool busyTimesOnly)
    : m_db(db), m_tr(tr), m_request(request), m_group(group), m_busyTimesOnly(busyTimesOnly)
{
}

// The statement drops itself (its failure logged, nothing thrown).
CDbEventRangeReader::~CDbEventRangeReader() = default;

// Opens the statement on the first call and reruns it on later ones, then hands all rows of the
// range to the callback before it returns.
void CDbEventRangeReader::Read(const COleDateTime& start, const COleDateTime& end)
{
    if (!m_statement && m_busyTimesOnly) {
        auto statement = std::make_unique<Statement>(m_db, m_tr);
        if (m_group.IsEmpty())
            QDB_THROW_CODE(QRVN_E_INVALID_DATA, CString(u"No event folders to read"));
        statement->parameters.AddString(COLID_SZ_GROUP, kGroupTextLength, m_group);
        statement->parameters.AddString(COLID_SZ_USER, kSysName31, m_request->m_user);
        AddRangeParameters(statement->parameters, start, end);
        // Of the request, the busy-time read binds only the user and this filter kind; privacy,
        // filter identifier and the wanted extras are not passed on.
        statement->parameters.AddLong(COLID_UID_FILTER_TYPE, m_request->m_filterKind);
        AddBusyColumns(statement->row);
        statement->rows.Open(BuildProcedureSelectText(statement->row, "E_EVENTS_BUSY", &statement->parameters),
                             &statement->parameters, statement->row, QDB_SITE);
        // Stored only after Open succeeded. If anything above throws, the member stays empty and
        // the next Read starts again from the beginning instead of rerunning a half-made
        // statement.
        m_statement = std::move(statement);
    } else if (!m_statement) {
        auto statement = std::make_unique<Statement>(m_db, m_tr);
        // AddRangeAndFilterParameters takes the range from the request, so it is written there
        // first. Later calls change only the bound parameters, and the request keeps the range of
        // the first Read.
        m_request->m_rangeStart = start;
        m_request->m_rangeEnd = end;
        AddCalendarViewParameters(statement->parameters, *m_request, m_group);
        statement->columns = CalendarColumns(*m_request);
        // The long texts come from the group's procedure, which has no range reader of its own.
        statement->columns.notesMode = std::min(statement->columns.notesMode, int(notesmode::kShortText));
        // The request's own mode was bound a few lines up, so it is replaced by the capped one
        // before Open. A request with mode 3 asks for mode 1 here, and the notes column added next
        // is the one for mode 1 too.
        statement->parameters.SetLong(COLID_GET_NOTES, statement->columns.notesMode);
        AddEventColumns(statement->row, statement->columns);
        statement->rows.Open(BuildProcedureSelectText(statement->row, "E_EVENTS_CALENDAR_VIEW", &statement->parameters),
                             &statement->parameters, statement->row, QDB_SITE);
        m_statement = std::move(statement);
    } else {
        // Writes into the parameter object the statement was opened with, which is why that object
        // lives in Statement. The values must be in place before Rerun executes it.
        SetRangeParameters(m_statement->parameters, start, end);
        m_statement->rows.Rerun(QDB_SITE);
    }
    Statement& s = *m_statement;
    if (m_busyTimesOnly) {
        HandOverItemRows(s.rows, *m_request, s.columns.notesMode, [&] { return MakeBusyEvent(s.row); });
        return;
    }
    HandOverItemRows(s.rows, *m_request, s.columns.notesMode,
                     [&] { return MakeEventOfRow(m_db, m_tr, s.row, *m_request, s.columns); });
}

void DbExec_E_EVENTS_AGENDA(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request)
{
    CSQLDataSetter parameters;
    AddRequestParameters(parameters, *request);
    EventColumns columns;
    // The column is part of the agenda's select even when the request wants no categories; the
    // next line then merely leaves it unapplied. The notes mode of the request is not consulted,
    // and the default short text stands.
    columns.categoriesSelected = true;
    columns.categoriesApplied = request->m_wantCategories != 0;
    EnumerateEvents(db, tr, *request, "E_EVENTS_AGENDA", parameters, columns);
}

void DbExec_E_EVENTS_DN(CDbDataBase* db, CDbTransaction* tr, CDbEnumDateNavigatorParams* request)
{
    // Only a check of the caller's state: the folder found here is not bound to the query. An
    // empty folder list passes.
    if (request->m_folders.GetSize() > 0) {
        const int index = request->m_currentFolder;
        // The order of the tests matters, since the index has to be proved in range before it is
        // used to reach the folder. A list of 3 folders accepts the indexes 0 to 2.
        if (index < 0 || index >= request->m_folders.GetSize() || request->m_folders[index].m_uid == 0 ||
            request->m_folders[index].m_folderType != foldertype::kEvents)
            QDB_THROW_CODE(QRVN_E_INVALID_DATA, CString(u"The navigator's folder is no event folder"));
    }
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_PARENT, 0, 1);
    // The user comes from the connection here, not from the request as in the other reads.
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    AddRangeParameters(parameters, request->m_rangeStart, request->m_rangeEnd);
    CSQLDataGetter row;
    for (int id : {COLID_UID, COLID_UID_CATEGORY, COLID_UIDFOLDER})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_INSTANCE);
    row.AddLongColumn(COLID_FLAG_DELETED);
    row.AddLongColumn(COLID_ALLDAY);
    row.AddDateTimeColumn(COLID_DT_START);
    row.AddDateTimeColumn(COLID_DT_END);
    AddZoneColumn(row, COLID_BIN_TZS);
    for (int id : {COLID_RECUR_FLAGS, COLID_RECUR_WEEK_START, COLID_RECUR_SPAN, COLID_RECUR_DAY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_RECUR_START);
    row.AddLongColumn(COLID_RECUR_END_COUNT);
    row.AddDateTimeColumn(COLID_RECUR_END);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_EVENTS_DN", &parameters), &parameters, row, QDB_SITE);
    CDbEnumDateNavigatorItemResultData result;
    result.m_context = request->m_context;
    // Every row's times are turned into the computer's zone: the zone is looked up once for the read.
    const platform::LocalZoneHold localZone;
    while (rows.Next(QDB_SITE)) {
        std::unique_ptr<CEventObj> item = MakeNavigatorEvent(row);
        // The result only borrows the item, which is destroyed at the end of this turn of the
        // loop. The callback must copy what it wants to keep; the pointer is cleared afterwards so
        // that the reused result never points to a destroyed item.
        result.m_item = item.get();
        request->m_callback(&result);
        result.m_item = nullptr;
    }
    // Reached only when every row was handed over. If Next, a row maker or the callback throws,
    // this is skipped and the row set ends with its destructor.
    rows.Drop(QDB_SITE);
}
