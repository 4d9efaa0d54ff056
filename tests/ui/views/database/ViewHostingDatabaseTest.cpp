// The canvas and its views over a real item manager session: sections and calendar views switched,
// searches ended back in the view they left, the view's user and access level on every road, items
// loaded and changed, reload failures that end the session and those that do not, a lost
// connection restored in the middle of a load on the private server, and pictures of the canvas.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "db/StatementHook.h"
#include "featurepack/CMFCVisualManager.h"
#include "dbman/CDbManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CSearchItemsParams.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/views/CUpdateObjectsParams.h"
#include "support/db/PrivateServer.h"
#include "support/draw/DrawTestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ViewSession.h"

#include <gtest/gtest.h>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Builds an event in the default calendar folder without saving it; callers that need it stored
// pass it to SaveEvent. Start and end are both given in UTC, so no zone shift moves them to
// another hour. A failure in SetTimes marks the test as failed but the event is still returned.
CEventObj NewEvent(CItemObjMan& manager, const char16_t* name, const COleDateTime& start, const COleDateTime& end)
{
    CEventObj event;
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(name);
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    EXPECT_TRUE(event.SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
    return event;
}

// A canvas over an open session of the item manager, in a window of its own.
class ViewHosting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        ASSERT_TRUE(m_canvas.Create(m_host.Wnd(), ICanvasWnd::kControlId));
        ::MoveWindow(m_canvas.m_hWnd, 0, 0, 800, 500, TRUE);
    }
    // Ends the section before the members go, so no view is left over a closed session or a
    // destroyed host.
    void TearDown() override { m_canvas.OnConnectionChanged(FALSE, 9); }

    CBaseViewWnd* View() { return m_canvas.GetSectionManager() ? m_canvas.GetSectionManager()->GetActiveView() : nullptr; }
    // The cast is unchecked and valid only while the calendar is the active section.
    CCalendarSectionManager& Calendar() { return *static_cast<CCalendarSectionManager*>(m_canvas.GetSectionManager()); }
    // Gives -1 when there is no view or no table, so that a missing view cannot pass for an empty
    // one.
    int Drawn() { return View() && View()->GetActiveTable() ? View()->GetActiveTable()->GetVisualItemCount() : -1; }

    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    tabletest::CTableHost m_host{0, 0, 800, 500};
    // Destroyed before the session and the host, both of which it uses.
    CCanvasWnd m_canvas{&m_session.item};
};

} // namespace

TEST_F(ViewHosting, SectionsAndCalendarViewsSwitchAndTheActiveSectionAgainIsRefused)
{
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0) << m_env.Log();
    ASSERT_TRUE(View());
    EXPECT_EQ(View()->GetViewKind(), viewkind::kMonth) << "no \"SView\", no \"LView\": the month";
    EXPECT_TRUE(::IsWindowVisible(m_canvas.InfoPane().m_hWnd));
    CRect header, view;
    ::GetWindowRect(m_canvas.InfoPane().m_hWnd, &header);
    ::GetWindowRect(View()->m_hWnd, &view);
    EXPECT_EQ(header.Height(), CInfoPaneWnd::FixedHeight());
    EXPECT_EQ(view.top, header.bottom) << "the view fills the rest of the canvas";
    // Activating the active section again is an error and not a rebuild, so callers get to see
    // that nothing was switched.
    EXPECT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), QRVN_E_INVALID_DATA);

    struct Case {
        HRESULT (CCanvasWnd::*command)();
        int kind;
    };
    // Each command must change the view and the header bar together. The month comes last because
    // it was the view at the start: by then a switch back is a real change.
    for (const Case& c : {Case{&CCanvasWnd::ShowFullWeekView, viewkind::kFullWeek},
                          Case{&CCanvasWnd::ShowWorkWeekView, viewkind::kWorkWeek},
                          Case{&CCanvasWnd::ShowAgendaView, viewkind::kAgenda},
                          Case{&CCanvasWnd::ShowMonthView, viewkind::kMonth}}) {
        EXPECT_EQ((m_canvas.*c.command)(), 0);
        EXPECT_EQ(View()->GetViewKind(), c.kind);
        EXPECT_EQ(m_canvas.InfoPane().GetViewType(), c.kind);
    }
    EXPECT_EQ(m_canvas.ShowDayView(1), 0);
    EXPECT_EQ(Calendar().MultiDayView().GetDayCount(), 1);
    // One day and several days are the same view object with another count, and the count is
    // stored for the next session.
    EXPECT_EQ(m_canvas.ShowDayView(3), 0);
    EXPECT_EQ(Calendar().MultiDayView().GetDayCount(), 3);
    EXPECT_EQ(GetProfileInt(u"Calendar\\Day", u"MDN", 0), 3u);
    EXPECT_EQ(CCanvasWnd::DayButtonLabel(1), CString(u"Day"));
    EXPECT_EQ(CCanvasWnd::DayButtonLabel(3), CString(u"3 Days"));

    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kTasks, nullptr), 0);
    EXPECT_EQ(View()->GetViewKind(), viewkind::kTasks);
    EXPECT_EQ(m_canvas.ShowWorkWeekView(), QRVN_E_INVALID_DATA) << "calendar commands outside the calendar";
    // "LSect" is written when a section is left. It therefore still names the calendar, 3,
    // although tasks are now shown.
    EXPECT_EQ(GetProfileInt(u"Common", u"LSect", 0), 3u) << "the section left";
}

TEST_F(ViewHosting, EndingASearchReturnsToTheWeekViewUnlessTheResultsAreKept)
{
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
    ASSERT_EQ(m_canvas.ShowFullWeekView(), 0);
    CSearchItemsParams search;
    // Criteria with nothing filled in are enough: the test is about which view appears, not about
    // what is found.
    ASSERT_EQ(m_canvas.ApplySearch(search), 0);
    EXPECT_EQ(View()->GetViewKind(), viewkind::kEventList);
    EXPECT_TRUE(View()->IsSearchResults());
    // The value is the full week, 3. The search list that replaced it is not stored as the last
    // view.
    EXPECT_EQ(GetProfileInt(u"Calendar", u"LView", 0), 3u);
    m_canvas.EndSearch(FALSE, TRUE);
    EXPECT_EQ(View()->GetViewKind(), viewkind::kFullWeek) << "back in the week view";

    ASSERT_EQ(m_canvas.ApplySearch(search), 0);
    // With TRUE first the results stay and the remembered view is cleared. The EndSearch after it
    // then has nothing to return to and leaves the event list in place.
    m_canvas.EndSearch(TRUE, TRUE);
    EXPECT_EQ(View()->GetViewKind(), viewkind::kEventList) << "the results are kept";
    EXPECT_EQ(Calendar().m_nPreviousType, 0) << "and the week view forgotten";
    m_canvas.EndSearch(FALSE, TRUE);
    EXPECT_EQ(View()->GetViewKind(), viewkind::kEventList);
}

TEST_F(ViewHosting, ContactViewTypesAndDayCountsOfAClosedSession)
{
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0);
    EXPECT_EQ(m_canvas.SetContactViewKind(8), 0);
    EXPECT_EQ(View()->GetViewKind(), 5) << "a type that is not a contact view becomes 5";
    EXPECT_EQ(GetProfileInt(u"Contacts", u"LView", 0), 5u);
    // A marker: a second write by the command would turn 0 into 5. Reading it back with default 7
    // also tells a stored 0 from a missing entry.
    WriteProfileInt(u"Contacts", u"LView", 0);
    EXPECT_EQ(m_canvas.SetContactViewKind(5), 0);
    EXPECT_EQ(GetProfileInt(u"Contacts", u"LView", 7), 0u) << "5 on 5 does nothing";

    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
    ASSERT_EQ(m_canvas.ShowFullWeekView(), 0);
    // The session closes first and the canvas hears of it afterwards, so the view commands below
    // find no open session.
    m_session.item.Disconnect();
    m_canvas.OnConnectionChanged(FALSE, 11);
    WriteProfileInt(u"Calendar\\Day", u"MDN", 2);
    // The call returns 0 although it does nothing, so the marker 2 in the profile, not the result,
    // shows that the count was not stored.
    EXPECT_EQ(m_canvas.ShowDayView(5), 0);
    EXPECT_EQ(GetProfileInt(u"Calendar\\Day", u"MDN", 0), 2u) << "nothing while the session is closed";
}

// The mend: a view's access level is its user's own on every road; a stranger gets the lowest.
TEST_F(ViewHosting, TheViewsUserKeepsItsOwnAccessLevelOnEveryRoad)
{
    CDbManager& db = m_session.item.GetDbManager();
    const int own = AccessLevelOf(db, db.GetSessionUserName());
    EXPECT_EQ(own, 5) << "the database's owner, as its user record says";
    EXPECT_EQ(AccessLevelOf(db, u"NOBODY"), kLowestAccessLevel);
    // A name without a user record is replaced by the session's user, so a view is not left with a
    // user the database does not know.
    EXPECT_EQ(ViewUserOf(db, u"NOBODY"), db.GetSessionUserName());

    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
    EXPECT_EQ(View()->GetUserName(), db.GetSessionUserName());
    EXPECT_EQ(View()->GetAccessLevel(), own) << "activation";
    ASSERT_EQ(m_canvas.ShowFullWeekView(), 0);
    EXPECT_EQ(View()->GetAccessLevel(), own) << "view switch";
    // The third road: the canvas is told that a session opened while a section is already active,
    // and the view's user and level are set again.
    m_canvas.OnConnectionChanged(TRUE, 1);
    EXPECT_EQ(View()->GetAccessLevel(), own) << "session open";
}

TEST_F(ViewHosting, TheWeekShowsTheStoredEventsAndTakesChangedOnesWithoutReading)
{
    const COleDateTime today = GetCurrentDate();
    // One hour today, saved before the section opens, so that the first load finds exactly one
    // event.
    CEventObj meeting = NewEvent(m_session.item, u"Planning", today + COleDateTimeSpan(0, 9, 0, 0),
                                 today + COleDateTimeSpan(0, 10, 0, 0));
    ASSERT_EQ(m_session.item.SaveEvent(meeting, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
    ASSERT_EQ(m_canvas.ShowDayView(1), 0);
    EXPECT_EQ(Drawn(), 1) << m_env.Log();
    // The load's line: session opened, relayout, folder source, view kind, [folders, drawn items], ms.
    EXPECT_NE(m_env.Log().find("0,1,0,1,[1,1],"), std::string::npos) << m_env.Log();
    // Keeps the shown folders and asks for preparation without loading any items.
    CReloadItemsParamsNEW prepareOnly;
    prepareOnly.m_loadItems = 0;
    prepareOnly.m_folderSource = reloadfolders::kShown;
    // The log already holds the line of the first load, so the search for a new one starts from
    // its present end.
    const size_t before = m_env.Log().size();
    EXPECT_EQ(View()->ReloadItems(prepareOnly), 0);
    EXPECT_EQ(m_env.Log().find(",[", before), std::string::npos) << "no line when no items are loaded";
    ASSERT_EQ(View()->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(Drawn(), 1);

    CUpdateObjectsParams changes(updateop::kSaved, 0, 0);
    auto* lunch = new CEventObj(NewEvent(m_session.item, u"Lunch", today + COleDateTimeSpan(0, 12, 0, 0),
                                         today + COleDateTimeSpan(0, 13, 0, 0)));
    ASSERT_EQ(m_session.item.SaveEvent(*lunch, COleDateTime(), FALSE, 0, 0), 0);
    changes.m_items.Add(lunch);
    // Any statement run from here on fails the test. The hook is set after SaveEvent, which needs
    // statements of its own, and removed before the rest of the test goes on.
    SetStatementHook([]() -> HRESULT {
        ADD_FAILURE() << "the change road reads nothing";
        return 0;
    });
    View()->OnItemsChanged(changes);
    SetStatementHook({});
    EXPECT_EQ(Drawn(), 2);

    // Deleted: its drawn item goes.
    CUpdateObjectsParams removal(updateop::kMovedToDeleted, 0, 0);
    // A separate copy, because lunch already sits in the item list of the first change. It has the
    // same uid, by which the drawn item is found.
    auto* gone = new CEventObj(*lunch);
    gone->SetStateFlags(itemstate::kDeleted);
    removal.m_items.Add(gone);
    View()->OnItemsChanged(removal);
    EXPECT_EQ(Drawn(), 1);
}

TEST(ViewReloadResults, OnlyDatabaseFailuresEndTheSession)
{
    // Neither the sign of a code nor its SUCCEEDED test decides. 0x8004052F has the failure bit
    // set and yet counts as success, while 0x14000191 has it clear and ends the session.
    // QRVN_E_DB_ERROR_SHOWN fails without a message, as the user has already had one.
    const struct {
        HRESULT code;
        bool success, ends, shown;
    } cases[] = {
        {0, true, false, false},
        {1, true, false, false},
        {static_cast<HRESULT>(0x8004052F), true, false, false},
        {QRVN_E_OUT_OF_RESOURCES, false, false, true},     // 0x80040550
        {QRVN_E_UNEXPECTED_EXCEPTION, false, false, true}, // 0x80040559
        {E_OUTOFMEMORY, false, false, true},
        {QRVN_E_DB_ERROR_SHOWN, false, false, false},      // declined: already told
        {QRVN_E_DB_UNAVAILABLE, false, true, true},
        {QRVN_E_DB_SHUTDOWN, false, true, true},
        {static_cast<HRESULT>(0x14000191), false, true, true},
    };
    for (const auto& c : cases) {
        // A fresh session for every case: some of them close it, and the message boxes of one must
        // not count for the next.
        SessionEnvironment env;
        ItemManSession session(env);
        ASSERT_TRUE(session.item.IsConnected());
        EXPECT_EQ(IsReloadSuccess(c.code), c.success) << std::hex << c.code;
        EXPECT_EQ(ReloadErrorEndsSession(c.code), c.ends) << std::hex << c.code;
        EXPECT_EQ(HandleReloadResult(&session.item, c.code, nullptr), c.success) << std::hex << c.code;
        EXPECT_EQ(session.item.IsConnected(), !c.ends) << std::hex << c.code;
        EXPECT_EQ(!env.Boxes().Boxes().empty(), c.shown) << std::hex << c.code;
    }
}

TEST(ViewReconnection, ALoadCutByALostServerIsRepeatedOnceTheUserRestoresIt)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server";
    // The same cut is played through twice, each time with its own server, database and canvas:
    // once the user agrees to reconnect, once not.
    for (const int answer : {IDYES, IDNO}) {
        SessionEnvironment env;
        WriteProfileInt(u"Common", u"UFBE", 1);
        // FALSE leaves the session closed, since the database has to be served first; OpenDatabase
        // below then opens it.
        ItemManSession session(env, false);
        ServedDatabase served(env);
        ASSERT_TRUE(served.Ready()) << served.Server().Failure();
        ASSERT_EQ(session.item.OpenDatabase(kAdminPassword, CString(), FALSE), 0) << env.Log();
        const COleDateTime today = GetCurrentDate();
        CEventObj meeting = NewEvent(session.item, u"Review", today + COleDateTimeSpan(0, 9, 0, 0),
                                     today + COleDateTimeSpan(0, 10, 0, 0));
        ASSERT_EQ(session.item.SaveEvent(meeting, COleDateTime(), FALSE, 0, 0), 0) << env.Log();

        tabletest::CTableHost host{0, 0, 800, 500};
        CCanvasWnd canvas(&session.item);
        ASSERT_TRUE(canvas.Create(host.Wnd(), ICanvasWnd::kControlId));
        ASSERT_EQ(canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
        ASSERT_EQ(canvas.ShowDayView(1), 0);
        CBaseViewWnd* view = canvas.GetSectionManager()->GetActiveView();
        // Earlier boxes are dropped so that the counts below cover the cut load alone. The reply
        // must be queued beforehand, because the question comes up in the middle of ReloadItems.
        env.Boxes().Clear();
        env.Boxes().QueueReply(answer);
        bool killed = false, restarted = false;
        // Cuts the connection at the first statement of the load. The flag is set before the
        // restart, so later statements, those of the repeated load among them, run undisturbed.
        // Returning 0 lets the statement go on and meet the lost connection itself.
        SetStatementHook([&]() -> HRESULT {
            if (!killed) {
                killed = true;
                restarted = served.Server().KillAndRestart();
            }
            return 0;
        });
        CReloadItemsParamsNEW request;
        request.m_section = section::kCalendar;
        // The request names the folders the view shows now, so a repeated load has the same target
        // as the one that was cut.
        view->GetFolderSelection(request.m_folders);
        request.m_folderSource = reloadfolders::kExactly;
        const HRESULT hr = view->ReloadItems(request);
        // Removed before any ASSERT can leave the function: the hook refers to local variables and
        // would outlive them.
        SetStatementHook({});
        ASSERT_TRUE(killed);
        ASSERT_TRUE(restarted) << served.Server().Failure();
        ASSERT_GE(env.Boxes().Boxes().size(), 1u) << env.Log();
        EXPECT_NE(env.Boxes().Boxes().front().text.Find(u"Connection to database has been lost."), -1);
        if (answer == IDYES) {
            EXPECT_EQ(hr, 0) << env.Log();
            EXPECT_EQ(view->GetActiveTable()->GetVisualItemCount(), 1) << "loaded again";
        } else {
            EXPECT_EQ(hr, QRVN_E_DB_ERROR_SHOWN) << "declined: silent";
            EXPECT_EQ(env.Boxes().Boxes().size(), 1u) << "no error message after the question";
        }
        // Still inside the loop, while the session and the server of this round exist.
        canvas.OnConnectionChanged(FALSE, 9);
    }
}

// Pictures for the eye in build/look/views: the canvas (header bar and view) over a week of stored
// events, in the week and the month view, at 96 and 144 DPI in the white, dark and "Majorelle blue"
// themes.
TEST(ViewHostingLook, TheCanvasOverAWeekOfEventsInEveryThemeAndDpi)
{
    SessionEnvironment env;
    ItemManSession session(env);
    ASSERT_TRUE(session.item.IsConnected()) << env.Log();
    RegisterUiImageResources();
    InitDateTimeFormats();
    const COleDateTime today = GetCurrentDate();
    // GetDayOfWeek counts from Sunday as 1, so (day + 5) % 7 is the number of days since Monday:
    // Monday gives 7 % 7 = 0, Wednesday 9 % 7 = 2, Sunday 6.
    const COleDateTime monday = today - COleDateTimeSpan((today.GetDayOfWeek() + 5) % 7, 0, 0, 0);
    struct Stored {
        int day, hour, hours;
        const char16_t* name;
    };
    // Day counts from Monday, so {3, 10, 3} is Thursday from 10 to 13. The long title, the accents
    // and the Greek and Japanese names bring wrapping and font fallback into the pictures.
    const Stored stored[] = {
        {0, 9, 1, u"Planning"},
        {0, 11, 2, u"Σύσκεψη με την ομάδα σχεδιασμού"},
        {1, 8, 1, u"Quarterly review of the design system with every team that builds on it"},
        {2, 13, 1, u"Lunch with Amélie"},
        {3, 10, 3, u"会議室の予約"},
        {4, 16, 1, u"Release"},
    };
    for (const Stored& s : stored) {
        const COleDateTime start = monday + COleDateTimeSpan(s.day, s.hour, 0, 0);
        CEventObj event = NewEvent(session.item, s.name, start, start + COleDateTimeSpan(0, s.hours, 0, 0));
        ASSERT_EQ(session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
    }
    struct Theme {
        const char* name;
        COLORREF base;
    };
    for (const Theme& theme : {Theme{"white", 0xFFFFFF}, Theme{"dark", 0}, Theme{"majorelle", RGB(96, 80, 220)}})
        for (const int dpi : {96, 144}) {
            // The DPI and the base colour come first, then the visual manager, then the images and
            // colours, so that everything loaded for a round is loaded under its own settings.
            SetScreenDpi(dpi, dpi);
            WriteProfileInt(u"Colors", u"B", int(theme.base));
            CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
            CMFCVisualManager::GetInstance();
            LoadUiResources();
            LoadSettingsColors();
            {
                // The size grows with the DPI: 900 by 560 at 96, 1350 by 840 at 144. Both pictures
                // therefore show the same layout.
                tabletest::CTableHost host{0, 0, MulDiv(900, dpi, 96), MulDiv(560, dpi, 96)};
                CCanvasWnd canvas(&session.item);
                ASSERT_TRUE(canvas.Create(host.Wnd(), ICanvasWnd::kControlId));
                ::MoveWindow(canvas.m_hWnd, 0, 0, MulDiv(900, dpi, 96), MulDiv(560, dpi, 96), TRUE);
                ASSERT_EQ(canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
                LOGFONTW caption{};
                ASSERT_TRUE(GetObjectW(canvas.InfoPane().GetCaptionFont(), sizeof(caption), &caption));
                // 12 points are 12 * 96 / 72 = 16 pixels at 96 DPI and 24 at 144. The height is
                // negative because it measures the characters and not the whole line cell.
                EXPECT_EQ(caption.lfHeight, -MulDiv(12, dpi, 72)) << "the caption's 12 points at the DPI";
                for (const auto& [show, what] : {std::pair{&CCanvasWnd::ShowFullWeekView, "week"},
                                                 std::pair{&CCanvasWnd::ShowMonthView, "month"}}) {
                    ASSERT_EQ((canvas.*show)(), 0);
                    const std::string name = std::string("views/canvas-") + what + "-" + theme.name + "-" +
                                             std::to_string(dpi) + ".png";
                    EXPECT_TRUE(testsupport::RenderWindowToPng(host.Hwnd(), testsupport::LookPath(name))) << name;
                }
                canvas.OnConnectionChanged(FALSE, 9);
            }
            CMFCVisualManager::DestroyInstance();
        }
    // The DPI is global, so later tests would otherwise run at the 144 of the last round.
    SetScreenDpi(96, 96);
}
