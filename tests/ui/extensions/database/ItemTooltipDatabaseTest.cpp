// The item tooltip over a table of drawn items read from a real database (made by the program's
// creation code): the events' subjects, times, locations and notes as the month read gives them, shown
// after the delay when the mouse rests on them.
#include "core/dates/DateTimeTexts.h"
#include "dbman/CDbManager.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CEventObj.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/ItemVisualItems.h"
#include "platform/dates/TimeZones.h"
#include "platform/window/InputRouting.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DbQueries.h"
#include "support/db/StoredEventRows.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CPPToolTip.h"
#include "ui/extensions/ItemTableFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using tooltiptest::CItemTable;

namespace {

// Writes two events into a copied database, reads them back as drawn items, and rests a simulated
// mouse on them to check what the tooltip holds. The items are handed to a table window inside a
// frame, and the tooltip gets its input through relayed window messages. Time is this counter,
// installed as the tooltip's clock, so nothing sleeps: a test routes a move, pumps the queue, adds
// to the counter and calls Advance, in that order. The database connection is already closed when
// the table receives the items.
DWORD g_now = 5000;
DWORD TestClock() { return g_now; }

HRESULT Connect(CDbManager& manager, const std::string& path)
{
    HRESULT last = 0;
    return manager.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last, FALSE);
}

// Writes the events of a morning into the user's calendar and reads them back as a month view does.
std::vector<std::unique_ptr<CBaseVisualItem>> EventsOfTheMonth(const std::string& path)
{
    std::vector<std::unique_ptr<CBaseVisualItem>> items;
    dbtest::CopyCreatedDatabase(path);
    CDbManager manager;
    EXPECT_EQ(Connect(manager, path), 0);
    // Events are written to this folder and the same UID goes into the read request below, so the
    // two must stay the same value. MIN settles on one folder if several match.
    const int folder = int(dbtest::QueryInt(manager.GetConnection(),
                                            "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
    TIME_ZONE_INFORMATION zone{};
    platform::MakeZoneRecord("Europe/Berlin", u"W. Europe Standard Time", u"W. Europe Standard Time", zone);
    const struct {
        const char16_t* subject;
        int hour;
        const char16_t* location;
        const char16_t* notes;
    } events[] = {{u"Planning", 9, u"Room 4", u"Agenda: the spring catalogue."}, {u"Συνάντηση", 11, u"", u""}};
    // The whole batch runs in one write transaction. Failures in this function are recorded with
    // EXPECT, because ASSERT needs a function returning void; the caller's check for two items is
    // what stops the test.
    const HRESULT written = RunDbTransaction(
        manager.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            int n = 0;
            for (const auto& e : events) {
                CEventObj event;
                event.SetCurrentUser(u"DBA");
                event.SetUserOwner(u"DBA");
                event.AddUser(u"DBA");
                event.SetFolderUid(folder);
                CString guid;
                // The counter keeps the identifiers distinct: tooltip-0 for the first event,
                // tooltip-1 for the second.
                guid.Format(u"tooltip-%d", n++);
                event.SetGuid(guid);
                event.SetName(e.subject);
                event.SetLocation(e.location);
                event.SetNotesTextCut(e.notes);
                const COleDateTime start(2026, 3, 5, e.hour, 0, 0);
                // The end is one and a half hours after the start, so Planning runs 9:00 to 10:30
                // and the second event 11:00 to 12:30.
                event.SetTimes(FALSE, start, start + COleDateTimeSpan(0, 1, 30, 0), &zone, &zone, u"", u"",
                               u"W. Europe Standard Time", u"W. Europe Standard Time");
                dbtest::WriteNewEventRows(manager.GetConnection(), tr, event);
            }
        },
        __FILE__, __LINE__);
    EXPECT_EQ(written, 0);

    CDbEnumItemsParams request;
    request.m_user = u"DBA";
    request.m_rangeStart = COleDateTime(2026, 3, 1, 0, 0, 0);
    request.m_rangeEnd = COleDateTime(2026, 4, 1, 0, 0, 0);
    request.m_privateMode = 1;
    request.m_wantReminders = 1;
    request.m_wantCategories = 1;
    request.m_wantOccurrences = 1;
    request.m_notesMode = 1;
    CFolderInfoEx calendar;
    calendar.m_uid = folder;
    calendar.m_kind = folderkind::kFolder;
    calendar.m_folderType = foldertype::kEvents;
    request.m_folders.Add(calendar);
    // Runs once for a row handed over by the enumeration. It captures the result vector by
    // reference, and the vector takes ownership of the raw pointer that a successful
    // CreateVisualItem leaves in item.
    request.m_callback = [&items](CDbEnumItemResultData* row) {
        CVisualItemRequest build;
        build.notesMode = notesmode::kPlain;
        CBaseVisualItem* item = nullptr;
        if (CreateVisualItem(*row->m_item, &item, build))
            items.emplace_back(item);
        return 0;
    };
    const TransactionBlock block = GetTransactionBlock(TransactionMode::ReadNoWait);
    CDbTransaction tr;
    EXPECT_EQ(manager.StartTransaction(tr, block.length, block.bytes), 0);
    manager.EnumItemsForCalendar(tr, request);
    tr.Commit();
    manager.Disconnect(FALSE);
    // The test relies on position, so the items are put in order of start: 9:00, then 11:00. The
    // unchecked downcast rests on the request naming a single folder of the events type.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return static_cast<CCalendarVisualItem&>(*a).m_begin < static_cast<CCalendarVisualItem&>(*b).m_begin;
    });
    return items;
}

// Offers each queued message to the tooltip first. One it claims is not dispatched to its window;
// the loop ends when the queue is empty.
void Pump(CPPToolTip& tip)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (tip.RelayEvent(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

TEST(ItemTooltipDatabase, RestingOnAnEventOfTheDatabaseShowsItsTooltipAndAKeyHidesIt)
{
    testsupport::TempDir dir;
    testsupport::TempHome home;
    InitDateTimeFormats();
    CItemTable table;
    table.items = EventsOfTheMonth(dir.File("tooltip.fdb"));
    ASSERT_EQ(table.items.size(), 2u);

    // The clock belongs to the class, not to one tooltip, so it is set before the tooltip exists
    // and given back at the end of the test.
    CPPToolTip::SetClock(TestClock);
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, CRect(100, 100, 600, 500), nullptr, 0));
    ASSERT_TRUE(table.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &frame, 1));
    table.SetFocus();
    CPPToolTip tip;
    ASSERT_TRUE(tip.Create(&frame));

    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, POINT{150, 110}, 0, 0});
    Pump(tip);
    // Moves the counter from 5000 to 5500. Advance then compares times without waiting, and 500
    // must be enough for the tooltip to appear.
    g_now += 500;
    tip.Advance();
    ASSERT_EQ(tip.GetState(), CPPToolTip::kShown);
    const ItemTooltipRecord& shown = tip.GetItem();
    EXPECT_EQ(shown.title, CString(u"Planning"));
    EXPECT_EQ(shown.location, CString(u"Room 4"));
    EXPECT_EQ(shown.notes, CString(u"Agenda: the spring catalogue."));
    const std::vector<CString> lines = tip.DescribeLines(shown);
    EXPECT_NE(std::find(lines.begin(), lines.end(), CString(u"Location: Room 4")), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), CString(u"Start: ") + FormatDateTimeWithWeekday(shown.start, false)),
              lines.end());
    // The hour written with the Berlin zone must come back as the same 9:00 after the trip through
    // the database.
    EXPECT_EQ(shown.start, COleDateTime(2026, 3, 5, 9, 0, 0));

    // The second event, then a key.
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, POINT{150, 140}, 0, 0});
    Pump(tip);
    g_now += 500;
    tip.Advance();
    ASSERT_EQ(tip.GetState(), CPPToolTip::kShown);
    EXPECT_EQ(tip.GetItem().title, CString(u"Συνάντηση"));
    // The key message is addressed to the table and relayed by hand, without passing through the
    // queue, so the tooltip must hide at once with no clock step.
    MSG key{table.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    tip.RelayEvent(&key);
    EXPECT_EQ(tip.GetState(), CPPToolTip::kIdle);
    EXPECT_FALSE(tip.IsWindowVisible());

    tip.DestroyWindow();
    frame.DestroyWindow();
    CPPToolTip::SetClock(nullptr);
}
