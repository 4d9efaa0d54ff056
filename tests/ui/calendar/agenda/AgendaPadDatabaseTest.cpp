// The agenda pad over a real database, reloaded as the agenda bar does (a transaction of its own,
// today's day rows, the seven days' items): its captions, which items count as upcoming and under
// which days they show, the empty pad, the text copy, the clock's removal of ended rows and a row
// added under a folded day. With pictures at 96 and 144 DPI, white, dark and Majorelle blue.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCVisualManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/dates/Clock.h"
#include "platform/window/DataObject.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/AgendaEnumCallback.h"
#include "ui/calendar/CAgendaBar.h"
#include "ui/calendar/CAgendaPadTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Wednesday 10 February 2027, 12:00 (the computer's zone is UTC while the test runs).
const COleDateTime kNow(2027, 2, 10, 12, 0, 0);

// Days are February 2027. With minute and hour at 0 the result is midnight at the start of the
// day, so At(13, 0) is also the very end of the 12th.
COleDateTime At(int day, int hour, int minute = 0)
{
    return COleDateTime(2027, 2, day, hour, minute, 0);
}

// Holds the program's clock still at a given time for as long as the object lives; Set moves it to
// another time within a test.
class ClockAt {
public:
    explicit ClockAt(const COleDateTime& when) { Set(when); }
    ~ClockAt() { platform::SetTestClock({}); }
    void Set(const COleDateTime& when)
    {
        SYSTEMTIME st{};
        when.GetAsSystemTime(st);
        FILETIME utc{};
        // The conversion reads the fields as UTC. They can be given as local times only because
        // SetUp makes UTC the zone of the process.
        SystemTimeToFileTime(&st, &utc);
        const int64_t ticks = platform::FileTimeToTicks(utc);
        // The ticks are captured by value, because the function is called long after Set has
        // returned.
        platform::SetTestClock([ticks] { return ticks; });
    }
};

// A row: its day (key), its text and whether it continues an earlier day.
struct Row {
    // Counted from the first day of the pad: 0 is today and 1 is tomorrow.
    int day;
    std::u16string text;
    bool earlier;
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this by name for failure messages. Each character is narrowed to one byte, so
// Greek text does not print as itself; the comparison still uses the full text.
void PrintTo(const Row& r, std::ostream* out)
{
    *out << "{" << r.day << " " << std::string(r.text.begin(), r.text.end()) << (r.earlier ? " earlier" : "") << "}";
}

class AgendaPadProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // tzset makes the C library read TZ again. The zone is set before anything is saved, as
        // the expected day of a row depends on it.
        setenv("TZ", "UTC", 1);
        tzset();
        // The session is built as a member, where a fatal check is not possible, so its connection
        // is checked here before the first use.
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        ASSERT_TRUE(m_pad.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP,
                                   RECT{0, 0, 260, 420}, m_host.Wnd(), 726));
        m_pad.RefreshFonts();
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and then the pad may have no window.
        if (m_pad.m_hWnd)
            m_pad.DestroyWindow();
    }

    void Save(const char16_t* name, const COleDateTime& start, const COleDateTime& end, BOOL allDay = FALSE)
    {
        CEventObj event;
        Save(event, name, start, end, allDay);
    }
    // Fills and saves the caller's own object, which then carries the uid of the stored event and
    // can be changed and saved again. The overload above is for events that are not needed
    // afterwards.
    void Save(CEventObj& event, const char16_t* name, const COleDateTime& start, const COleDateTime& end,
              BOOL allDay = FALSE)
    {
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(EventFolder());
        event.SetName(name);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        // A fatal check leaves only this helper, not the test that called it; the test goes on and
        // may report further failures.
        ASSERT_TRUE(event.SetTimes(allDay, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    }
    int EventFolder() { return m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent); }

    void Reload()
    {
        CArray<CFolderInfoEx> folders;
        CFolderInfoEx events;
        // The folder entry is made by hand for the default event folder alone, so what this reload
        // shows does not depend on a choice in the navigation pane.
        events.m_uid = EventFolder();
        events.m_kind = folderkind::kFolder;
        events.m_folderType = foldertype::kEvents;
        folders.Add(events);
        ASSERT_EQ(ReloadAgendaPad(m_pad, m_session.item.GetDbManager(), u"DBA", folders,
                                  &m_session.item.GetCategoryMan(), &m_session.item.GetFolderTreeStorage()),
                  0)
            << m_env.Log();
    }

    std::vector<std::u16string> Captions()
    {
        std::vector<std::u16string> captions;
        for (const CGroupVisualItem* group : m_pad.GetGroups()) {
            // Field 15 of a group row is its day caption. Each day has a group, with or without
            // events, so a reload gives seven captions.
            const CString text = group->GetFieldText(15);
            captions.emplace_back(text.GetString(), size_t(text.GetLength()));
        }
        return captions;
    }

    std::vector<Row> Rows() { return Rows(m_pad); }
    // Static, so that the agenda bar's own pad can be read the same way as m_pad.
    static std::vector<Row> Rows(CAgendaPadTable& pad)
    {
        std::vector<Row> rows;
        for (int i = 0; i < pad.GetVisualItemCount(); ++i) {
            const CBaseVisualItem* item = pad.GetVisualItem(i);
            // Only day headers are skipped. Rows hidden under a folded day are still listed, so an
            // order or count from here says nothing about what is visible.
            if (item->IsGroupItem())
                continue;
            const CString text = item->GetDisplayText();
            rows.push_back({item->m_spareIndex, std::u16string(text.GetString(), size_t(text.GetLength())),
                            item->HasFlags(rowflag::kContinuesEarlier)});
        }
        return rows;
    }

    // Declared first, so the clock already stands at noon when the session and the pad are built,
    // and is released after them.
    ClockAt m_clock{kNow};
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    tabletest::CTableHost m_host{0, 0, 260, 420}; // the pad fills it: its pictures show the pad alone
    CAgendaPadTable m_pad;
};

TEST_F(AgendaPadProgram, DaysAreTodayTomorrowThenWeekdaysAndOnlyUpcomingItemsShow)
{
    // It ended at 11:59 and the clock says 12:00, so it must be left out, as must the night shift
    // that ended at 01:00.
    Save(u"Ended a minute ago", At(10, 11), At(10, 11, 59));
    Save(u"Reminder call", At(10, 12, 5), At(10, 12, 5)); // no length: counts as one minute
    Save(u"Night shift", At(9, 22), At(10, 1));
    // The event touches the 11th and 12th. The second row is marked as continuing an earlier day,
    // which the first is not.
    Save(u"Conference", At(11, 9), At(13, 0));           // ends at midnight: not on the 13th
    Save(u"Συνάντηση", At(12, 9), At(12, 10));
    Reload();
    EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Today", u"Tomorrow", u"Friday", u"Saturday", u"Sunday",
                                                        u"Monday", u"Tuesday"}));
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, u"Reminder call", false},
                                         {1, u"Conference", false},
                                         {2, u"Conference", true},
                                         {2, u"Συνάντηση", false}}));
    EXPECT_EQ(m_pad.GetStartDate(), At(10, 0));
    // The end is exclusive: seven days from the 10th are the 10th to the 16th, and the 17th at
    // midnight bounds them.
    EXPECT_EQ(m_pad.GetEndDate(), At(17, 0));

    // Past midnight the ended rows go; the captions move only with the next reload.
    m_clock.Set(At(11, 0, 30));
    // At 00:30 on the 11th only the reminder call is over. Both conference rows and the one on the
    // 12th remain, which makes three.
    m_pad.RemoveEndedItems();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Captions().front(), u"Today");
    Reload();
    EXPECT_EQ(Captions().front(), u"Today");
    // The last caption is six days after the new today: 11 + 6 = 17 February, a Wednesday.
    EXPECT_EQ(Captions()[6], u"Wednesday");
    // Day numbers count from the new start, so the conference moves from day 1 to day 0 and starts
    // there instead of continuing.
    EXPECT_EQ(Rows().front(), (Row{0, u"Conference", false}));

    // Half past midnight the night shift of the evening before is still on: under "Today", continued.
    m_clock.Set(At(10, 0, 30));
    Reload();
    EXPECT_EQ(Rows().front(), (Row{0, u"Night shift", true}));
}

TEST_F(AgendaPadProgram, AnEmptyWeekShowsOnlyTheMessage)
{
    // The 28th lies behind the exclusive end on the 17th, so the load finds nothing to show.
    Save(u"Next month", At(28, 9), At(28, 10));
    Reload();
    // The seven day groups still exist as items; they just get an empty rectangle.
    EXPECT_EQ(m_pad.GetVisualItemCount(), 7);
    for (const CGroupVisualItem* group : m_pad.GetGroups())
        EXPECT_TRUE(group->IsRectEmpty()) << "no day row takes space";
    for (int dpi : {96, 144}) {
        const std::string path = testsupport::LookPath("calendar/agenda-pad-empty-" + std::to_string(dpi) + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        SetScreenDpi(dpi, dpi);
        // Fonts follow the screen's DPI and have to be made again after each change, before the
        // picture is drawn.
        m_pad.RefreshFonts();
        EXPECT_TRUE(testsupport::RenderWindowToPng(m_pad.m_hWnd, path));
    }
    SetScreenDpi(96, 96);
    EXPECT_STREQ(reinterpret_cast<const char*>(kAgendaPadEmptyText), reinterpret_cast<const char*>(
                     u"There are no scheduled events in the next 7 days."));
}

TEST_F(AgendaPadProgram, CopyGivesTextTabAndLineBreakPerRow)
{
    Save(u"Planning", At(10, 14), At(10, 15));
    Save(u"Review", At(10, 16), At(10, 17));
    Reload();
    CVisualItemList rows(false);
    // Item 0 is the header of today, so the two events are items 1 and 2.
    rows.Add(m_pad.GetVisualItem(1));
    rows.Add(m_pad.GetVisualItem(2));
    HGLOBAL memory = m_pad.CopyAsText(rows);
    ASSERT_TRUE(memory);
    const std::u16string expected = u"Planning\t\r\nReview\t\r\n";
    // Two bytes for each UTF-16 unit and two closing zeros: 11 + 9 = 20 units give 20 * 2 + 4 = 44
    // bytes.
    ASSERT_EQ(GlobalSize(memory), expected.size() * 2 + 4);
    const auto* data = static_cast<const char16_t*>(GlobalLock(memory));
    EXPECT_EQ(std::u16string(data, expected.size()), expected);
    EXPECT_EQ(data[expected.size()], u'\0');
    EXPECT_EQ(data[expected.size() + 1], u'\0');
    GlobalUnlock(memory);
    // The block belongs to the caller, who unlocks and frees it.
    GlobalFree(memory);
    CVisualItemList none(false);
    // With no rows there is no block at all, not an empty one, so callers must check for null.
    EXPECT_EQ(m_pad.CopyAsText(none), nullptr);
}

TEST_F(AgendaPadProgram, ASavedEventShowsAtOnceATaskOnlyAfterTheNextReload)
{
    CEventObj event;
    Save(event, u"Planning", At(10, 14), At(10, 15));
    Reload();
    ASSERT_EQ(Rows(), (std::vector<Row>{{0, u"Planning", false}}));
    CDbTreeFolderElem* folder = m_session.item.GetFolderTreeStorage().FindByUid(EventFolder());
    ASSERT_TRUE(folder);
    // The flag is set on the folder in memory; OnItemsUpdated looks at it when an event is
    // announced.
    folder->m_settings.sag = 1; // the folder feeds the agenda

    // Moved to tomorrow and saved: the announcement moves its row at once.
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    // The uid ties the announcement to the row already shown. Without it the pad could not replace
    // the row and Planning might stand under both days.
    ASSERT_NE(event.GetUid(), 0);
    ASSERT_TRUE(event.SetTimes(FALSE, At(11, 9), At(11, 10), &zone, &zone, u"", u"", u"UTC", u"UTC"));
    ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    CUpdateObjectsParams update(updateop::kSaved, 0, 1);
    // A clone is announced, so the event stays the test's own object and can be announced again
    // further down.
    update.m_items.Add(event.Clone());
    m_pad.OnItemsUpdated(update);
    EXPECT_EQ(Rows(), (std::vector<Row>{{1, u"Planning", false}}));

    // A task is not the pad's business until the next reload.
    CTaskObj task;
    task.SetName(u"Send the invoices");
    task.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kTask));
    CUpdateObjectsParams tasks(updateop::kSaved, 0, 1);
    tasks.m_items.Add(task.Clone());
    m_pad.OnItemsUpdated(tasks);
    EXPECT_EQ(Rows(), (std::vector<Row>{{1, u"Planning", false}})) << "a task's announcement changes nothing";

    // An event announced from a folder that does not feed the agenda only leaves.
    folder->m_settings.sag = 0;
    CUpdateObjectsParams again(updateop::kSaved, 0, 1);
    again.m_items.Add(event.Clone());
    m_pad.OnItemsUpdated(again);
    // The old row is taken out before the folder is asked whether it feeds the agenda. With the
    // flag at 0 nothing is put back, and the list ends empty.
    EXPECT_TRUE(Rows().empty());
}

TEST_F(AgendaPadProgram, ARowAddedUnderAFoldedDayIsHidden)
{
    Save(u"Lunch", At(11, 12), At(11, 13));
    Reload();
    CGroupVisualItem* tomorrow = m_pad.GetGroups()[1];
    m_pad.ToggleGroup(FALSE, tomorrow);
    // Added by hand and not through the database, so the row passes only through AddVisualItem.
    // The object itself becomes the row, which is why it can still be examined after the call.
    auto* late = new CCalendarVisualItem;
    late->m_kind = 3;
    late->m_uid = 9999;
    late->m_caption = u"Late addition";
    // The begin time picks the day: 18:00 on the 11th falls under tomorrow, the folded group.
    late->m_begin = At(11, 18);
    late->m_end = At(11, 19);
    ASSERT_TRUE(m_pad.AddVisualItem(late));
    m_pad.Relayout(TRUE);
    EXPECT_TRUE(late->HasState(visualstate::kHidden));
    // The count includes hidden rows: Lunch and the late addition.
    EXPECT_EQ(tomorrow->m_itemCount, 2);
}

TEST_F(AgendaPadProgram, PicturesWithTomorrowFolded)
{
    Save(u"Night shift", At(9, 22), At(10, 1));
    Save(u"Dentist", At(10, 15), At(10, 16));
    Save(u"Lunch with Ελένη", At(11, 12), At(11, 13));
    Save(u"Conference", At(11, 9), At(13, 0));
    Save(u"Holiday", At(14, 0), At(15, 0), TRUE);
    RegisterUiImageResources();
    InitDateTimeFormats();
    const struct {
        const char* name;
        COLORREF base;
    } themes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", RGB(0x60, 0x50, 0xDC)}};
    for (const auto& theme : themes) {
        const bool white = theme.base == 0xFFFFFF;
        // The base colour is written before the visual manager, the resources and the colours are
        // loaded, so that these loads can work from it.
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        CMFCVisualManager::GetInstance();
        LoadUiResources();
        LoadSettingsColors();
        for (int dpi : {96, 144}) {
            // The windows grow with the DPI to keep the same layout: at 144 the pad is 260 * 144 /
            // 96 = 390 wide and 630 high.
            SetScreenDpi(dpi, dpi);
            ::MoveWindow(m_host.Hwnd(), 0, 0, MulDiv(260, dpi, 96), MulDiv(420, dpi, 96), TRUE);
            ::MoveWindow(m_pad.m_hWnd, 0, 0, MulDiv(260, dpi, 96), MulDiv(420, dpi, 96), TRUE);
            m_pad.RefreshFonts();
            m_pad.UpdateColors();
            Reload();
            // The reload before this leaves every day open, so the toggle folds tomorrow in each
            // round. Without that reload the second round would open it again.
            m_pad.ToggleGroup(FALSE, m_pad.GetGroups()[1]);
            const std::string path = testsupport::LookPath("calendar/agenda-pad-" + std::string(theme.name) + "-" +
                                                           std::to_string(dpi) + ".png");
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            EXPECT_TRUE(testsupport::RenderWindowToPng(m_pad.m_hWnd, path));
            // Only one of the six pictures is compared with a stored one; the others only have to
            // be written.
            if (white && dpi == 96) {
                cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
                EXPECT_LE(testsupport::CompareWithGolden(picture, "agenda-pad-white-96.png", 8), 200);
                cairo_surface_destroy(picture);
            }
        }
    }
    // The DPI and the visual manager belong to the whole process, so both are put back for the
    // tests that follow.
    SetScreenDpi(96, 96);
    CMFCVisualManager::DestroyInstance();
}

} // namespace

// The agenda bar of the support pane over the program's item manager: the week of the calendars shown
// in the agenda, the reasons that reload it, a refresh keeping the folded days, the clock's minute.
TEST_F(AgendaPadProgram, TheAgendaBarListsTheWeekOfTheCalendarsShownInTheAgenda)
{
    Save(u"Planning", At(10, 14), At(10, 15));
    CAgendaBar bar(&m_session.item);
    ASSERT_TRUE(bar.Create(m_host.Wnd(), 710));
    ::MoveWindow(bar.GetWnd()->GetSafeHwnd(), 0, 0, 260, 420, TRUE);
    CAgendaPadTable& pad = bar.GetTable();
    EXPECT_EQ(pad.GetDlgCtrlID(), 726);
    CDbManager* db = &m_session.item.GetDbManager();
    bar.Reload(TRUE, db, 1);
    EXPECT_EQ(Rows(pad), (std::vector<Row>{{0, u"Planning", false}}));

    // Closing, replacing or restoring the database reloads nothing; a refresh does, keeping what is folded.
    Save(u"Review", At(11, 9), At(11, 10));
    // Review is already saved, so a reload for one of these reasons would show two rows. One row
    // proves that nothing was read.
    for (int reason : {3, 9, 10, 11}) {
        bar.Reload(TRUE, db, reason);
        EXPECT_EQ(Rows(pad).size(), 1u) << "reason " << reason;
    }
    pad.ToggleGroup(FALSE, pad.GetGroups()[0]);
    bar.Reload(TRUE, db, 6);
    EXPECT_EQ(Rows(pad), (std::vector<Row>{{0, u"Planning", false}, {1, u"Review", false}}));
    EXPECT_TRUE(pad.GetGroups()[0]->HasState(visualstate::kCollapsed)) << "a refresh keeps the folded day";
    // Item 1 is Planning, right after the header of today. The row was built anew by the refresh,
    // so it had to be hidden again as well.
    EXPECT_TRUE(pad.GetVisualItem(1)->HasState(visualstate::kHidden)) << "its event stays out of sight";
    bar.Reload(TRUE, db, 1);
    EXPECT_FALSE(pad.GetGroups()[0]->HasState(visualstate::kCollapsed)) << "a new load unfolds it";

    // The clock's minute takes the ended event away.
    m_clock.Set(At(10, 15, 1));
    // At 15:01 Planning is one minute past its end. The row goes without a reload, and Review of
    // tomorrow is untouched.
    bar.OnMinute();
    EXPECT_EQ(Rows(pad), (std::vector<Row>{{1, u"Review", false}}));

    // A calendar not shown in the agenda gives it nothing; a closed database empties it.
    CDbTreeFolderElem* folder = m_session.item.GetFolderTreeStorage().FindByUid(EventFolder());
    ASSERT_TRUE(folder);
    // The bar chooses its folders by this flag at each load, so a change shows only after the next
    // Reload.
    folder->m_settings.sag = 0;
    bar.Reload(TRUE, db, 1);
    EXPECT_TRUE(Rows(pad).empty());
    folder->m_settings.sag = 1;
    bar.Reload(TRUE, db, 1);
    EXPECT_EQ(Rows(pad).size(), 1u);
    bar.Reload(FALSE, nullptr, 3);
    // Reason 3 did nothing while the database was open. With FALSE and no database the pad is
    // emptied completely, its seven day headers included.
    EXPECT_EQ(pad.GetVisualItemCount(), 0);
}
