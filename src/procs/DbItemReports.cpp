/*
 * Fills a report table with rows for events, notes, tasks or deleted items. The first three kinds
 * share RunGroupReport, which settles the columns once and then runs the kind's procedure for each
 * folder in the group text. A fetched row becomes a visual item in steps: its identity, then a
 * flag or cell for the selected columns, then the cells computed from other cells. Deleted items
 * come from one folder and mix item kinds, so they have a reader and a row builder of their own.
 * The request and its table serve all these steps and must exist before an entry point is called.
 */
#include "procs/DbItemReports.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/StringConversions.h"
#include "db/ColumnIds.h"
#include "db/LogDbStatus.h"
#include "items/CBaseColumnField.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/IReportTable.h"
#include "procs/DbItemRows.h"
#include "procs/DbReportRows.h"
#include "procs/DomainWidths.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kLongNotesLength = 1023;
// Both markers are negative, so they can't be mistaken for the length of a text column.
constexpr int kLong = -1;
constexpr int kDate = -2;

// The column a shown or sorted field selects; width is a text column's length, or kLong / kDate.
struct FieldColumn {
    UINT field;
    int column;
    int width;
};

// Start Day, Duration and Folder have no entry, because MakeGroupRow computes them. AddKindColumns
// selects the dates that the first two need.
constexpr FieldColumn kEventColumns[] = {
    {fieldid::kNotesIcon, COLID_F_NOTES, kLong},    {fieldid::kPriority, COLID_PRIORITY, kLong},
    {fieldid::kAttachment, COLID_FLAG_ATTACH, kLong}, {fieldid::kCreated, COLID_DT_CREATED, kDate},
    {fieldid::kOwner, COLID_SZ_USER_OWNER, kSysName31}, {fieldid::kTitle, COLID_SZ_NAME, kName255},
    {fieldid::kLocation, COLID_SZ_LOCATION, kLocation250}, {fieldid::kCategories, COLID_SZ_CATEGORIES, kText1023},
    {fieldid::kNotes, COLID_NOTES_TT, kShortNotesLength}, {fieldid::kStart, COLID_DT_START, kDate},
    {fieldid::kEnd, COLID_DT_END, kDate},
};
// The notes text has no entry here, because AddFixedColumns selects it for this kind in one of two
// lengths.
constexpr FieldColumn kNoteColumns[] = {
    {fieldid::kNotesIcon, COLID_F_NOTES, kLong},    {fieldid::kAttachment, COLID_FLAG_ATTACH, kLong},
    {fieldid::kCreated, COLID_DT_CREATED, kDate},   {fieldid::kOwner, COLID_SZ_USER_OWNER, kSysName31},
    {fieldid::kTitle, COLID_SZ_NAME, kName255},     {fieldid::kCategories, COLID_SZ_CATEGORIES, kText1023},
    {fieldid::kNoteDate, COLID_DT_START, kDate},
};
// The due date and the reminder have no entry, since AddFixedColumns selects them for tasks
// whatever the view shows.
constexpr FieldColumn kTaskColumns[] = {
    {fieldid::kNotesIcon, COLID_F_NOTES, kLong},     {fieldid::kPriority, COLID_PRIORITY, kLong},
    {fieldid::kAttachment, COLID_FLAG_ATTACH, kLong}, {fieldid::kCreated, COLID_DT_CREATED, kDate},
    {fieldid::kOwner, COLID_SZ_USER_OWNER, kSysName31}, {fieldid::kTitle, COLID_SZ_NAME, kName255},
    {fieldid::kLocation, COLID_SZ_LOCATION, kLocation250}, {fieldid::kCategories, COLID_SZ_CATEGORIES, kText1023},
    {fieldid::kNotes, COLID_NOTES_TT, kShortNotesLength}, {fieldid::kStartDate, COLID_DT_START, kDate},
    {fieldid::kDateCompleted, COLID_DT_COMPLETED, kDate}, {fieldid::kTaskStatus, COLID_STATUS, kLong},
    {fieldid::kPercentComplete, COLID_PERCENTAGE, kLong},
};
// The name is matched by kTitleName here, not by kTitle as in the other tables. ApplyColumn makes
// the same distinction when it adds the cell.
constexpr FieldColumn kDeletedColumns[] = {
    {fieldid::kNotesIcon, COLID_F_NOTES, kLong},    {fieldid::kAttachment, COLID_FLAG_ATTACH, kLong},
    {fieldid::kCreated, COLID_DT_CREATED, kDate},   {fieldid::kOwner, COLID_SZ_USER_OWNER, kSysName31},
    {fieldid::kTitleName, COLID_SZ_NAME, kName255}, {fieldid::kCategories, COLID_SZ_CATEGORIES, kText1023},
    {fieldid::kNotes, COLID_NOTES_TT, kShortNotesLength},
};

enum class ReportKind { Events, Notes, Tasks, Deleted };

// The check for an existing column lets the callers add what they need in overlapping steps. If
// Start is shown and Duration then asks for DT_START as well, the second request does nothing.
void AddColumn(CSQLDataGetter& row, int column, int width)
{
    if (row.FindField(column) >= 0)
        return; // a column is selected once
    if (width == kLong)
        row.AddLongColumn(column);
    else if (width == kDate)
        row.AddDateTimeColumn(column);
    else
        row.AddStringColumn(column, width);
}

// The outer loop runs over the fields, so the columns follow the order of the view and not that of
// the table. A field without an entry selects nothing. N is deduced from the array, so the tables
// need no end marker.
template <size_t N>
void AddFieldColumns(CSQLDataGetter& row, const CUIntArray& fields, const FieldColumn (&table)[N])
{
    for (int i = 0; i < fields.GetSize(); ++i)
        for (const FieldColumn& entry : table)
            if (entry.field == fields[i])
                AddColumn(row, entry.column, entry.width);
}

// The null state lies in the status, which AddStartDay tests before it takes a date part.
COleDateTime NullDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

// A date column: UTC converted to local time, or as stored; NULL gives the null date.
COleDateTime ReadDate(const CSQLDataGetter& row, int column, bool utc)
{
    if (!row.IsNotNull(column))
        return NullDate();
    const COleDateTime stored = row.GetDateTime(column);
    return utc ? UtcToLocalDateTime(stored) : stored;
}

// Carriage returns and tabs become blanks, the ends lose their blanks and every run of blanks becomes
// one; line feeds stay, so that the multi-line rows keep their lines.
CString CleanNoteText(CString text)
{
    // Replacing comes before trimming, so that a tab or carriage return at either end is removed
    // too.
    text.Replace(u'\r', u' ');
    text.Replace(u'\t', u' ');
    text.TrimRight(u' ');
    while (!text.IsEmpty() && text[0] == u' ')
        text = text.Mid(1);
    // One pass only halves a run, so it repeats until no pair is left: four blanks become two,
    // then one.
    while (text.Find(u"  ") >= 0)
        text.Replace(u"  ", u" ");
    return text;
}

// Only the rows of a notes report are fully cleaned. For "A", two tabs and "B" they show "A B",
// while the other kinds keep both tabs and lose only carriage returns.
CString NotesCell(const CSQLDataGetter& row, int column, ReportKind kind)
{
    CString text = row.GetString(column);
    if (kind == ReportKind::Notes)
        return CleanNoteText(text);
    text.Replace(u'\r', u' ');
    return text;
}

void AddDateCell(CBaseVisualItem& item, UINT field, const COleDateTime& value, BOOL dateOnly)
{
    item.AddField(new CDateTimeColumnField(field, value, dateOnly));
}

// One selected column into the row, in the order of the column list.
void ApplyColumn(CBaseVisualItem& item, const CSQLDataGetter& row, int column, ReportKind kind, bool allDay,
                 const CDbEnumItemsReportParams& request)
{
    // One column can feed different fields depending on the kind, and the same column can need a
    // time conversion for one kind and not for another. A new column needs a case here as well as
    // a place in the selection, or it is fetched without showing up in the row.
    switch (column) {
    case COLID_FLAG_OWNER: ApplyFlagColumn(item, row, column, reportrow::kOwner); break;
    case COLID_F_READONLY: ApplyFlagColumn(item, row, column, rowflag::kReadOnlyFolder); break;
    case COLID_FLAG_LOCKED: ApplyFlagColumn(item, row, column, rowflag::kLocked); break;
    case COLID_FLAG_ACCESS: ApplyFlagColumn(item, row, column, rowflag::kPrivate); break;
    case COLID_RECUR_FLAGS: ApplyFlagColumn(item, row, column, rowflag::kRecurring); break;
    case COLID_FLAG_RECUREXCEPTION: ApplyFlagColumn(item, row, column, rowflag::kOccurrence); break;
    case COLID_F_NOTES: ApplyFlagColumn(item, row, column, rowflag::kHasNotes); break;
    case COLID_FLAG_ATTACH: ApplyFlagColumn(item, row, column, rowflag::kHasAttachments); break;
    case COLID_FLAG_COMPLETED: ApplyFlagColumn(item, row, column, rowflag::kTaskCompleted); break;
    case COLID_FLAG_SHOWTIMEAS: item.AddField(new CIntegerColumnField(fieldid::kAvailability, row.GetLong(column))); break;
    // A timed event is converted from UTC to local time. An all-day event is taken as stored:
    // midnight on the 2nd stays on the 2nd, where a conversion west of UTC would move it to the
    // 1st. Notes and tasks hold plain dates, so they are never converted.
    case COLID_DT_START:
        if (kind == ReportKind::Events)
            AddDateCell(item, fieldid::kStart, ReadDate(row, column, !allDay), allDay ? TRUE : FALSE);
        else
            AddDateCell(item, kind == ReportKind::Notes ? fieldid::kNoteDate : fieldid::kStartDate,
                        ReadDate(row, column, false), TRUE);
        break;
    case COLID_DT_END: AddDateCell(item, fieldid::kEnd, ReadDate(row, column, !allDay), allDay ? TRUE : FALSE); break;
    case COLID_DT_DUE: AddDateCell(item, fieldid::kDueDate, ReadDate(row, column, false), TRUE); break;
    case COLID_DT_COMPLETED: AddDateCell(item, fieldid::kDateCompleted, ReadDate(row, column, false), TRUE); break;
    case COLID_DT_CREATED: AddDateCell(item, fieldid::kCreated, ReadDate(row, column, true), FALSE); break;
    case COLID_SZ_USER_OWNER: item.AddField(new CTextColumnField(fieldid::kOwner, row.GetString(column))); break;
    case COLID_PRIORITY: item.AddField(new CIntegerColumnField(fieldid::kPriority, row.GetLong(column))); break;
    case COLID_STATUS: item.AddField(new CIntegerColumnField(fieldid::kTaskStatus, row.GetLong(column))); break;
    case COLID_PERCENTAGE: item.AddField(new CIntegerColumnField(fieldid::kPercentComplete, row.GetLong(column))); break;
    case COLID_SZ_NAME:
        item.AddField(new CTextColumnField(kind == ReportKind::Deleted ? fieldid::kTitleName : fieldid::kTitle,
                                           row.GetString(column)));
        break;
    case COLID_SZ_LOCATION: item.AddField(new CTextColumnField(fieldid::kLocation, row.GetString(column))); break;
    case COLID_NOTES_TT:
    case COLID_NOTES_LRG: item.AddField(new CTextColumnField(fieldid::kNotes, NotesCell(row, column, kind))); break;
    // The cell is added even without a reminder and then holds the null date; only the flags
    // depend on a stored time. The snoozed state is read from FLAG_SNOOZED, so that column must be
    // selected wherever this one is.
    case COLID_DT_REMINDER_REAL:
        AddDateCell(item, fieldid::kReminderTime, ReadDate(row, column, false), FALSE);
        if (row.IsNotNull(column)) {
            item.m_flags |= rowflag::kReminder;
            if (row.GetLong(COLID_FLAG_SNOOZED) != 0)
                item.m_flags |= rowflag::kReminderSnoozed;
        }
        break;
    case COLID_SZ_CATEGORIES: ApplyCategoriesColumn(item, row, request); break;
    // Columns such as ALLDAY and FLAG_SNOOZED make no cell of their own; the code that depends on
    // them reads them from the row directly.
    default: break;
    }
}

// Walks the columns in the order they were selected, so the cells from the fixed columns come
// before those of the view's fields.
void ApplyColumns(CBaseVisualItem& item, const CSQLDataGetter& row, ReportKind kind, bool allDay,
                  const CDbEnumItemsReportParams& request)
{
    for (int i = 0; i < row.GetFieldCount(); ++i)
        ApplyColumn(item, row, row.GetColumnIdAt(i), kind, allDay, request);
}

// The cast gives null for a cell of another type, so callers have to test the result before they
// use it.
const CDateTimeColumnField* DateCell(const CBaseVisualItem& item, UINT field)
{
    return dynamic_cast<const CDateTimeColumnField*>(item.FindField(field));
}

// Start Day is the date of the local start, so that an event early in the morning east of UTC is listed
// under its own day and not under the day of its UTC start.
void AddStartDay(CBaseVisualItem& item)
{
    // Works from the finished Start cell and not from the row, so the conversion to local time has
    // already been done. A missing or null start gives a null day.
    const CDateTimeColumnField* start = DateCell(item, fieldid::kStart);
    const COleDateTime day = start != nullptr && start->GetDateTime().GetStatus() == COleDateTime::valid
                                 ? GetDatePart(start->GetDateTime())
                                 : NullDate();
    AddDateCell(item, fieldid::kStartDay, day, FALSE);
}

// Subtracts the Start cell from the End cell, so both must have been added before: 9:00 to 10:30
// gives a span of one and a half hours. A missing cell counts as the zero date.
void AddDuration(CBaseVisualItem& item)
{
    const CDateTimeColumnField* start = DateCell(item, fieldid::kStart);
    const CDateTimeColumnField* end = DateCell(item, fieldid::kEnd);
    const COleDateTime zero(0.0);
    const COleDateTime from = start != nullptr ? start->GetDateTime() : zero;
    const COleDateTime to = end != nullptr ? end->GetDateTime() : zero;
    item.AddField(new CDateTimeSpanColumnField(fieldid::kDuration, to - from));
}

// Being noreturn, it ends the path for the compiler too, so callers can use the checked pointer
// straight after the test.
[[noreturn]] void ThrowInvalid(const char16_t* why) { QDB_THROW_CODE(QRVN_E_INVALID_DATA, CString(why)); }

// The common frame of the three folder-group readers: the fixed columns, those of the fields, the name
// when no Title is wanted, the parameters, and one row per fetched row.
// A group report reads its kind's one-folder procedure for each folder in turn: the _GROUP procedure gives
// the same rows, but hands each of them on once more, which costs as much again as reading them.
struct GroupReport {
    ReportKind kind;
    const char* procedure; // the one-folder procedure
    SearchMaskKind maskKind;
};

// The folders of a group text as the _GROUP procedures read it: the pieces between commas, blanks trimmed,
// that are numbers of one to nine digits, in the order of the text.
std::vector<int> GroupFolders(const CString& group)
{
    std::vector<int> folders;
    // Searching the UTF-8 bytes for commas and digits is sound, because no byte of a multi-byte
    // character has an ASCII value.
    const std::string text = WideToUtf8(group.GetString()).GetString();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(at, end - at);
        // Steps over the comma. After the last piece this lies past the end of the text, which
        // ends the loop.
        at = end + 1;
        const size_t first = piece.find_first_not_of(' ');
        piece = first == std::string::npos ? std::string() : piece.substr(first, piece.find_last_not_of(' ') - first + 1);
        // Nine digits give at most 999999999, which fits a 32-bit int, so stoi can neither
        // overflow nor meet a non-digit. The text "12, 7,,x3" gives 12 and 7: the empty piece and
        // "x3" are dropped without an error. Duplicates stay, so "5,5" reads folder 5 twice.
        if (!piece.empty() && piece.size() <= 9 &&
            std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
            folders.push_back(std::stoi(piece));
    }
    return folders;
}

// Binds the same search range in two forms, UTC and local time, each with its own pair of
// parameters.
void AddSearchRange(CSQLDataSetter& parameters, const DbReportSearch& search)
{
    parameters.AddDateTime(COLID_S_DT_S_U, search.startUtc);
    parameters.AddDateTime(COLID_S_DT_E_U, search.endUtc);
    parameters.AddDateTime(COLID_S_DT_S_L, search.startLocal);
    parameters.AddDateTime(COLID_S_DT_E_L, search.endLocal);
}

void AddTaskConstraints(CSQLDataSetter& parameters, const CDbEnumItemsReportParams& request)
{
    // The constraints exist only in the task type of the request. RunGroupReport calls this before
    // it fetches, so a request of another type fails at the first folder, before a row has been
    // read.
    const auto* tasks = dynamic_cast<const CDbEnumTasksReportParams*>(&request);
    if (tasks == nullptr)
        ThrowInvalid(u"A task report needs the task list's constraints");
    parameters.AddLong(COLID_CONSTRAINTS_TYPE, tasks->m_constraintType);
    parameters.AddLong(COLID_CONSTRAINTS_INCL_NODATE, tasks->m_includeNoDate);
    parameters.AddLong(COLID_CONSTRAINTS_INCL_COMPLETED, tasks->m_includeCompleted);
    parameters.AddLong(COLID_CONSTRAINTS_SHOW_OVERDUE_TODAY, tasks->m_showOverdueToday);
}

// Selects what the rows need whatever the view shows: identity, flags, and the values from which
// MakeGroupRow derives all-day and overdue. The kinds leave one after another, so a column added
// further down reaches fewer of them.
void AddFixedColumns(CSQLDataGetter& row, ReportKind kind, const IReportTable& table)
{
    for (int id : {COLID_UID, COLID_UID_CATEGORY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    if (kind == ReportKind::Events)
        row.AddLongColumn(COLID_F_READONLY);
    for (int id : {COLID_FLAG_LOCKED, COLID_FLAG_OWNER, COLID_FLAG_ACCESS})
        row.AddLongColumn(id);
    if (kind == ReportKind::Notes) {
        // Just one of the two text columns is selected, and ApplyColumn puts either into the same
        // Notes cell. Returning here leaves notes without the reminder columns.
        if (table.ShowsMultiLineNotes())
            row.AddStringColumn(COLID_NOTES_LRG, kLongNotesLength);
        else
            row.AddStringColumn(COLID_NOTES_TT, kShortNotesLength);
        return;
    }
    row.AddDateTimeColumn(COLID_DT_REMINDER_REAL);
    row.AddLongColumn(COLID_FLAG_SNOOZED);
    if (kind == ReportKind::Events) {
        for (int id : {COLID_FLAG_SHOWTIMEAS, COLID_ALLDAY, COLID_RECUR_FLAGS})
            row.AddLongColumn(id);
        return;
    }
    // Events and notes have returned by now, so these columns are for tasks only.
    for (int id : {COLID_FLAG_COMPLETED, COLID_RECUR_FLAGS, COLID_FLAG_RECUREXCEPTION})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_DUE);
}

void AddKindColumns(CSQLDataGetter& row, ReportKind kind, const CUIntArray& fields)
{
    switch (kind) {
    case ReportKind::Events:
        AddFieldColumns(row, fields, kEventColumns);
        // When Title is among the fields, the table above has already selected the name at the
        // field's place. Otherwise it is added behind the field columns, so the row still gets its
        // title cell.
        if (!HasFieldId(fields, fieldid::kTitle))
            AddColumn(row, COLID_SZ_NAME, kName255);
        // Start Day needs the start, and Duration needs both start and end, even when the view
        // shows neither of those two. AddDuration would otherwise find no cells and compute from
        // zero dates.
        if (HasFieldId(fields, fieldid::kDuration) || HasFieldId(fields, fieldid::kStartDay))
            AddColumn(row, COLID_DT_START, kDate);
        if (HasFieldId(fields, fieldid::kDuration))
            AddColumn(row, COLID_DT_END, kDate);
        break;
    case ReportKind::Notes: AddFieldColumns(row, fields, kNoteColumns); break;
    case ReportKind::Tasks: AddFieldColumns(row, fields, kTaskColumns); break;
    case ReportKind::Deleted: break;
    }
    if (kind != ReportKind::Events)
        AddColumn(row, COLID_SZ_NAME, kName255);
}

std::unique_ptr<CBaseVisualItem> MakeGroupRow(const CSQLDataGetter& row, ReportKind kind, int folderUid,
                                              const CUIntArray& fields, const CDbEnumItemsReportParams& request)
{
    auto item = std::make_unique<CBaseVisualItem>();
    const int itemKind = kind == ReportKind::Events ? itemkind::kEvent
                         : kind == ReportKind::Notes ? itemkind::kNote
                                                     : itemkind::kTask;
    TakeRowIdentity(*item, row, itemKind, folderUid, request);
    // The flag has to be known before the columns are applied, since it decides how the start and
    // end are read. The kind is tested first because ALLDAY is selected only for events.
    const bool allDay = kind == ReportKind::Events && row.GetLong(COLID_ALLDAY) != 0;
    // This must come before Start Day, Duration and the overdue test, which look at the cells and
    // flags that it sets.
    ApplyColumns(*item, row, kind, allDay, request);
    if (kind == ReportKind::Events) {
        if (HasFieldId(fields, fieldid::kStartDay))
            AddStartDay(*item);
        if (HasFieldId(fields, fieldid::kDuration))
            AddDuration(*item);
    }
    if (HasFieldId(fields, fieldid::kFolder))
        AddFolderCell(*item, item->m_folderUid, request);
    if (kind == ReportKind::Tasks) {
        item->m_flags |= reportrow::kTask;
        // A task is overdue if it isn't completed and its due date lies strictly before the
        // current date; a value equal to the current date doesn't count. Without a due date a task
        // is never overdue.
        if (!item->HasFlags(rowflag::kTaskCompleted) && row.IsNotNull(COLID_DT_DUE) &&
            row.GetDateTime(COLID_DT_DUE) < GetCurrentDate())
            item->m_flags |= rowflag::kTaskOverdue;
    }
    return item;
}

void RunGroupReport(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams& request, const CString& group,
                    const GroupReport& report)
{
    if (group.IsEmpty())
        ThrowInvalid(u"A report was asked for without folders");
    DbReportSearch search;
    // A false result ends the report quietly: no procedure runs, the table gets no rows and
    // nothing is thrown.
    if (!ReadReportSearch(request.m_filter, report.maskKind, search))
        return;
    IReportTable& table = *request.m_table;
    const CUIntArray fields = ReportFieldIds(table, true);
    // The selection is the same for every folder, so it is built once and the getter is used again
    // for each of them. The parameters carry the folder and are therefore built afresh inside the
    // loop.
    CSQLDataGetter row;
    AddFixedColumns(row, report.kind, table);
    AddKindColumns(row, report.kind, fields);

    // A text that isn't empty but holds no valid number, such as ", ,", runs no procedure and
    // raises no error, unlike the empty text refused above.
    for (const int folderUid : GroupFolders(group)) {
        CSQLDataSetter parameters;
        parameters.AddLong(COLID_PARENT, folderUid);
        AddReportUser(parameters, table);
        AddSearchParameters(parameters, search, true);
        AddSearchRange(parameters, search);
        // The range comes in local time and is bound in UTC as well, because timed events are
        // stored in UTC and all-day events as local dates.
        if (report.kind == ReportKind::Events) {
            parameters.AddDateTime(COLID_DT_R_S_U, LocalToUtcDateTime(request.m_rangeStart));
            parameters.AddDateTime(COLID_DT_R_E_U, LocalToUtcDateTime(request.m_rangeEnd));
            parameters.AddDateTime(COLID_DT_R_S_L, request.m_rangeStart);
            parameters.AddDateTime(COLID_DT_R_E_L, request.m_rangeEnd);
        }
        if (report.kind == ReportKind::Tasks)
            AddTaskConstraints(parameters, request);
        AddViewParameters(parameters, request, HasFieldId(fields, fieldid::kCategories), true);
        // The lambda builds the item from whatever row holds when it is called. It captures by
        // reference, so it mustn't be kept beyond this pass of the loop.
        FetchReportRows(db, tr, BuildProcedureSelectText(row, report.procedure, &parameters), parameters, row, table,
                        [&] { return MakeGroupRow(row, report.kind, folderUid, fields, request); });
    }
}

// Returns null for a row that is to be left out, which FetchReportRows therefore has to accept
// from its callback.
std::unique_ptr<CBaseVisualItem> MakeDeletedRow(const CSQLDataGetter& row, const CUIntArray& fields, int folderUid,
                                                const CDbEnumItemsReportParams& request)
{
    if (row.GetLong(COLID_F_DELETED) == 0) {
        // The uid stands in the code's place, so that the entry names the row that was left out.
        QLOG_ERROR(HRESULT(row.GetLong(COLID_UID)), CString(u"A deleted-items row is not marked deleted; skipped"));
        return nullptr;
    }
    auto item = std::make_unique<CBaseVisualItem>();
    // The kind comes from the row itself, since a single read can deliver events, notes, tasks and
    // contacts.
    const int kind = row.GetLong(COLID_OBJ);
    TakeRowIdentity(*item, row, kind, folderUid, request);
    ApplyColumns(*item, row, ReportKind::Deleted, false, request);
    if (HasFieldId(fields, fieldid::kFolder))
        AddFolderCell(*item, folderUid, request);
    // ApplyColumns has already added the name as kTitleName. It is added again under the field
    // that the item's own kind uses, so a contact gets Full Name and a task gets Title. Other
    // kinds keep only the first cell.
    const CString name = row.GetString(COLID_SZ_NAME);
    if (kind == itemkind::kEvent || kind == itemkind::kNote || kind == itemkind::kTask)
        item->AddField(new CTextColumnField(fieldid::kTitle, name));
    else if (kind == itemkind::kContact)
        item->AddField(new CTextColumnField(fieldid::kFullName, name));
    return item;
}

} // namespace

void DbExec_E_EVENTS_REPORT_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request,
                                  const CString& group)
{
    RunGroupReport(db, tr, *request, group, {ReportKind::Events, "E_EVENTS_REPORT", SearchMaskKind::EventsTasks});
}

void DbExec_E_NOTES_REPORT_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request,
                                 const CString& group)
{
    RunGroupReport(db, tr, *request, group, {ReportKind::Notes, "E_NOTES_REPORT", SearchMaskKind::Notes});
}

void DbExec_E_TASKS_REPORT_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request,
                                 const CString& group)
{
    RunGroupReport(db, tr, *request, group, {ReportKind::Tasks, "E_TASKS_REPORT", SearchMaskKind::EventsTasks});
}

// Reads one folder, the request's current one, and not a group text. No search range is bound
// here, unlike in the group reports.
void DbExec_E_DELETEDITEMS_REPORT(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request)
{
    const CFolderInfoEx* entry = request->GetCurrentFolder();
    // A folder entry with uid 0 counts as no folder and is refused in the same way.
    if (entry == nullptr || entry->m_uid == 0)
        ThrowInvalid(u"The deleted items were asked for without a folder");
    const int folderUid = entry->m_uid;
    DbReportSearch search;
    if (!ReadReportSearch(request->m_filter, SearchMaskKind::DeletedItems, search))
        return;
    IReportTable& table = *request->m_table;
    const CUIntArray fields = ReportFieldIds(table, true);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    for (int id : {COLID_F_DELETED, COLID_OBJ, COLID_UID_CATEGORY, COLID_FLAG_LOCKED, COLID_FLAG_OWNER,
                   COLID_FLAG_ACCESS})
        row.AddLongColumn(id);
    AddFieldColumns(row, fields, kDeletedColumns);
    // MakeDeletedRow reads the name from every row it keeps, so it is selected even when the view
    // doesn't show it.
    AddColumn(row, COLID_SZ_NAME, kName255);
    // Selected for the completed flag, which ApplyColumn sets on the row for deleted items too.
    row.AddLongColumn(COLID_FLAG_COMPLETED);

    CSQLDataSetter parameters;
    parameters.AddLong(COLID_PARENT, folderUid);
    AddReportUser(parameters, table);
    AddSearchParameters(parameters, search, false);
    AddViewParameters(parameters, *request, HasFieldId(fields, fieldid::kCategories), false);
    FetchReportRows(db, tr, BuildProcedureSelectText(row, "E_DELETEDITEMS_REPORT", &parameters), parameters, row,
                    table, [&] { return MakeDeletedRow(row, fields, folderUid, *request); });
}
