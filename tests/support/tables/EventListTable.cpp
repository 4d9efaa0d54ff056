/*
 * Fills a report table with predictable events. The constructor sets up the date formats, three
 * categories and two folders and gives them to the table; FillEvents then turns samples into event
 * objects, has CreateEventVisualItem build a row from each, and adds the rows. The builder gets
 * the same categories and folders through its request, and learns the table's columns through the
 * ColumnsOf adapter. Titles, wall-clock times and extra flags follow from the event's index alone,
 * so a given count asks for the same events each time.
 */
#include "support/tables/EventListTable.h"

#include "core/dates/DateTimeTexts.h"
#include "items/CEventObj.h"
#include "items/FieldIds.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/EventTaskVisualItems.h"
#include "items/views/IVisualItemTable.h"
#include "platform/dates/TimeZones.h"

namespace tabletest {

// GetDefaultSortingColumn hands the columns out in this order, and the size has to agree with the
// declaration in the header.
const UINT kEventListColumns[12] = {fieldid::kIcon,     fieldid::kRecurring, fieldid::kReminder, fieldid::kAttachment,
                                    fieldid::kPriority, fieldid::kTitle,     fieldid::kLocation, fieldid::kStart,
                                    fieldid::kEnd,      fieldid::kDuration,  fieldid::kCategories, fieldid::kFolder};

namespace {

// What the row builders ask of the table: its shown and sorting columns.
class ColumnsOf : public IVisualItemTable {
public:
    explicit ColumnsOf(CBaseTableReport& table) : m_table(table) {}
    bool IsListTable() const override { return true; }
    void GetColumnFieldIds(CUIntArray& ids) const override { m_table.GetColumnFieldIds(ids); }
    void GetSortingFieldIds(CUIntArray& ids) const override
    {
        // The array may come in filled, so it is emptied first. m_nColumn holds a field id, not a
        // column position, as GetDefaultSortingColumn shows by storing kStart in it.
        ids.RemoveAll();
        for (const CSortingColumnInfo& column : m_table.GetSortingColumns())
            ids.Add(UINT(column.m_nColumn));
    }

private:
    CBaseTableReport& m_table;
};

// One event of the sample week: day counts from Monday, minutes is the length and is ignored for
// an all-day event, category 0 means none, and folder is one of the two folder uids.
struct Sample {
    const char16_t* title;
    const char16_t* location;
    int day, hour, minutes;
    bool allDay;
    int priority;
    UINT category;
    int folder;
    bool recurring;
};

// FillEvents moves on a week after every ten events with a literal 10, so a change in the number
// of samples has to be matched there, or weeks and samples drift apart.
const Sample kSamples[] = {
    {u"Quarterly planning with the whole product group, budgets and the hiring plan for the autumn",
     u"Room 4.12 (north wing)", 0, 9, 90, false, 1, 1, kWorkFolder, false},
    {u"Συνάντηση με την Ελένη Παπαδοπούλου", u"Αθήνα, γραφείο", 0, 14, 60, false, 3, 2, kWorkFolder, false},
    {u"Dentist", u"Dr. Okafor, Linden Street 3", 1, 8, 30, false, 3, 0, kHomeFolder, false},
    {u"Standup", u"Video call", 1, 9, 15, false, 3, 1, kWorkFolder, true},
    {u"Code review: table sorting", u"", 1, 11, 45, false, 2, 1, kWorkFolder, false},
    {u"Lunch with Jiří Dvořák", u"Café Slavia", 2, 12, 60, false, 3, 3, kHomeFolder, false},
    {u"Public holiday", u"", 3, 0, 0, true, 3, 0, kHomeFolder, false},
    {u"Release 4.2 sign-off", u"Board room", 3, 16, 30, false, 5, 1, kWorkFolder, false},
    {u"Yoga", u"Studio 2", 4, 18, 75, false, 4, 3, kHomeFolder, true},
    {u"Встреча с Анной Кузнецовой", u"Москва, офис", 4, 10, 60, false, 3, 2, kWorkFolder, false},
};

} // namespace

EventListTable::EventListTable()
{
    // The program sets its date pictures up at start-up; the cells' dates need them.
    InitDateTimeFormats();
    m_nViewKind = 63; // "Events"
    m_nTableType = tabletype::kEvents;
    // Personal has a colour value but lacks the kColor flag, which makes it the category without a
    // colour. COLORREF puts red in the lowest byte, so 0x0000A5FF is orange.
    const struct { UINT uid; const char16_t* name; COLORREF color; DWORD flags; } kinds[] = {
        {1, u"Work", 0x00D77800, categoryflag::kColor},
        {2, u"Clients", 0x003CB371, categoryflag::kColor},
        {3, u"Personal", 0x0000A5FF, 0},
    };
    for (const auto& k : kinds) {
        auto* category = new CCategoryObj();
        category->m_uid = k.uid;
        category->SetName(k.name);
        category->m_background = k.color;
        category->m_text = 0xFFFFFF;
        category->m_darkBackground = k.color;
        category->m_flags = k.flags;
        categories.Add(category);
    }
    const struct { int uid; const char16_t* name; COLORREF color; } kFolders[] = {
        {kWorkFolder, u"Work calendar", 0x00C06000}, {kHomeFolder, u"Home", 0x002080F0}};
    for (const auto& f : kFolders) {
        auto* folder = new CDbTreeFolderElem();
        folder->m_uid = f.uid;
        folder->SetName(f.name);
        folder->SetColors(0xFFFFFF, f.color, f.color);
        folders.AddChild(folder);
    }
    // The table receives pointers to its own members, filled above.
    SetItemSources(&categories, &folders);
}

// Sorting starts with the start time, ascending. Selector 1 gets seven further fields after the
// usual twelve, nineteen in all; other selectors get the twelve.
void EventListTable::GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    column.m_nColumn = fieldid::kStart;
    column.m_nDirection = kSortAscending;
    fieldIds.RemoveAll();
    for (UINT id : kEventListColumns)
        fieldIds.Add(id);
    if (selector == 1)
        for (UINT id : {fieldid::kNotesIcon, fieldid::kLocked, fieldid::kModified, fieldid::kAvailability,
                        fieldid::kStartDay, fieldid::kReminderTime, fieldid::kNotes})
            fieldIds.Add(id);
}

// Nothing is cleared first, and uids start at 1000 on each call, so a second call on the same
// table repeats them.
void EventListTable::FillEvents(int count)
{
    ColumnsOf columns(*this);
    CVisualItemRequest request;
    request.table = &columns;
    request.categories = &categories;
    request.folders = &folders;
    // Start and end both use the zone of the machine, so the wall-clock times are the same
    // everywhere but the UTC instants are not.
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    const COleDateTime monday(2026, 3, 9, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        const Sample& s = kSamples[i % std::size(kSamples)];
        CEventObj event;
        event.SetUid(1000 + i);
        event.SetFolderUid(s.folder);
        CString title = s.title;
        // From the second round on the index keeps titles distinct: event 10 reuses the first
        // sample with " #10" appended.
        if (i >= int(std::size(kSamples))) {
            CString suffix;
            suffix.Format(u" #%d", i);
            title += suffix;
        }
        event.SetName(title);
        event.SetLocation(s.location);
        event.SetPriority(s.priority);
        // Event 23 uses sample 3 (day 1, 9 o'clock) and is shifted by 23 / 10 * 7 = 14 days, which
        // gives Tuesday 24 March 2026, 09:00.
        const COleDateTime start = monday + COleDateTimeSpan(s.day + (i / 10) * 7, s.hour, 0, 0);
        // An all-day event ends at the next midnight: event 6 runs from 12 March 00:00 to 13 March
        // 00:00.
        const COleDateTime end = s.allDay ? start + COleDateTimeSpan(1, 0, 0, 0)
                                          : start + COleDateTimeSpan(0, 0, s.minutes, 0);
        event.SetTimes(s.allDay ? TRUE : FALSE, start, end, &zone, &zone, u"", u"", u"", u"");
        if (s.category) {
            event.GetCategories().Add(s.category);
            // Gives some Work events a second category, Personal, for cells with more than one;
            // events 0 and 3 are the first.
            if (s.category == 1 && i % 3 == 0)
                event.GetCategories().Add(3);
        }
        CBaseVisualItem* row = nullptr;
        // An event for which the builder gives no row is passed over, so the table can end up with
        // fewer rows than count.
        if (CreateEventVisualItem(event, &row, request) && row) {
            // The event is destroyed at the end of this pass, so the row takes its own copy of the
            // categories.
            row->m_categories.Copy(event.GetCategories());
            // Only the row is marked as recurring; the event itself is given no recurrence
            // pattern.
            if (s.recurring)
                row->m_flags |= rowflag::kRecurring;
            if (i % 4 == 0)
                row->m_flags |= rowflag::kReminder;
            // The different steps mix the glyphs: events 0, 4 and 8 show a reminder, 2 and 9 an
            // attachment, and 16 is the first with both.
            if (i % 7 == 2)
                row->m_flags |= rowflag::kHasAttachments;
            AddVisualItem(row);
        }
    }
}

} // namespace tabletest
