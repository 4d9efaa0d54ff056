// The event list and the deleted-items list over a real item manager session, made by the section
// managers through the program's makers: past events left out and taken in again (Include Past
// Items, kept in "Events"/"IPI"), the header's caption by "IPM", the deleted items of the folders
// section and the items that join that list while it is shown.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/views/CUpdateObjectsParams.h"
#include "support/items/EventTestSupport.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/MainCommands.h"
#include "ui/search/CDeletedItemsViewWnd.h"
#include "ui/search/CEventViewWnd.h"
#include "ui/search/CListViewFactory.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ICalendarViewMaker.h"
#include "ui/views/ISectionManagerMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Serves the canvas as both kinds of maker. Event lists and list views come from the real
// CListViewFactory; the month view and section managers are answered with nullptr, so a test that
// needs one of those must extend this class.
class ListViewsMaker : public ICalendarViewMaker, public ISectionManagerMaker {
public:
    std::unique_ptr<CBaseViewCalendar> MakeMonthView() const override { return nullptr; }
    std::unique_ptr<CBaseViewCalendar> MakeEventListView() const override { return CListViewFactory::MakeEventListView(); }
    std::unique_ptr<CBaseSectionManager> MakeSectionManager(int) const override { return nullptr; }
    std::unique_ptr<CBaseViewWnd> MakeListView(int kind) const override { return CListViewFactory::MakeListView(kind); }
};

// The members depend on each other in the order they are declared: the session uses the
// environment, and the canvas uses the session and the maker. Destruction runs the other way
// round, so the canvas goes before what it points to.
class ListViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global options are a plain pointer, so the previous one is remembered and restored
        // in TearDown. Otherwise later tests would read the options of a destroyed fixture.
        m_previousOptions = GetGlobalOptionsData();
        SetGlobalOptionsData(&m_options);
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        m_canvas.SetSectionManagerMaker(&m_maker);
        ASSERT_TRUE(m_canvas.Create(m_host.Wnd(), ICanvasWnd::kControlId));
        ::MoveWindow(m_canvas.m_hWnd, 0, 0, 900, 500, TRUE);
    }
    void TearDown() override
    {
        // The canvas is told that the connection is gone while the session still exists, and the
        // options are switched back after that, so the canvas can still use both during the
        // change.
        m_canvas.OnConnectionChanged(FALSE, 9);
        SetGlobalOptionsData(m_previousOptions);
    }
    // Gives nullptr while no section is active. Rows relies on this and then returns an empty
    // list, so a missing view shows up as a wrong row list and not as a crash.
    CBaseViewWnd* View() { return m_canvas.GetSectionManager() ? m_canvas.GetSectionManager()->GetActiveView() : nullptr; }
    std::vector<std::u16string> Rows()
    {
        std::vector<std::u16string> names;
        CBaseTable* table = View() ? View()->GetMainTable() : nullptr;
        for (int i = 0; table && i < table->GetVisualItemCount(); ++i)
            names.emplace_back(table->GetVisualItem(i)->GetDisplayText().GetString());
        // Sorted by name, so the tests compare which items are shown and say nothing about the
        // order on screen.
        std::sort(names.begin(), names.end());
        return names;
    }
    int EventsFolder() { return m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent); }
    // Builds an unsaved event that belongs to DBA and lies in the default event folder, with its
    // times set in the UTC zone.
    CEventObj Event(const char16_t* name, const COleDateTime& start, const COleDateTime& end)
    {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(EventsFolder());
        event.SetName(name);
        eventtest::SetTimed(event, start, end, eventtest::UtcZone());
        return event;
    }
    // Takes the event by value, so whatever saving does to it stays in the copy and the caller's
    // object keeps its state. A failed ASSERT leaves this helper, not the test.
    void Save(CEventObj event) { ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log(); }

    CGlobalOptionsData m_options;
    CGlobalOptionsData* m_previousOptions = nullptr;
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    ListViewsMaker m_maker;
    tabletest::CTableHost m_host{0, 0, 900, 500};
    CCanvasWnd m_canvas{&m_session.item, &m_maker};
};

COleDateTimeSpan Hours(int n)
{
    return COleDateTimeSpan(0, n, 0, 0);
}
COleDateTimeSpan Days(int n)
{
    return COleDateTimeSpan(n, 0, 0, 0);
}
const COleDateTimeSpan kHour = Hours(1);
const COleDateTimeSpan kDay = Days(1);

} // namespace

// Four events cover the rule: one still running, one over for an hour, a series whose end is 30
// days back, and a series without an end. The first occurrence of both series is 60 days old, so
// the series' end and not its first date must decide.
TEST_F(ListViews, PastEventsAreLeftOutUntilIncludedAndTheChoiceIsKept)
{
    const COleDateTime now = GetCurrentDateTime();
    Save(Event(u"Running", now - kDay, now + kDay));
    Save(Event(u"Over", now - Hours(2), now - kHour));
    CEventObj ended = Event(u"Ended series", now - Days(60), now - Days(60) + kHour);
    eventtest::SetDaily(ended, now - Days(60), 7, recur::kHasEnd, now - Days(30));
    Save(ended);
    CEventObj open = Event(u"Open series", now - Days(60), now - Days(60) + kHour);
    eventtest::SetDaily(open, now - Days(60), 7);
    Save(open);

    // Both settings are written before the section is activated, so that it opens in the list view
    // with past events left out, whatever an earlier test stored.
    WriteProfileInt(u"Events", u"IPI", 0);
    WriteProfileInt(u"Calendar", u"SView", 11);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0) << m_env.Log();
    auto* list = dynamic_cast<CEventViewWnd*>(View());
    ASSERT_NE(list, nullptr) << "the List mode is the event list";
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Open series", u"Running"})) << m_env.Log();
    EXPECT_EQ(m_canvas.InfoPane().GetViewType(), 11);
    EXPECT_FALSE(m_canvas.InfoPane().HasStepButtons());
    const CString caption = m_canvas.InfoPane().GetCaption();
    // The marker is 29 characters long: three spaces and 26 from "<" to ">". Comparing just the
    // end keeps the calendar's part of the caption out of this test.
    EXPECT_EQ(caption.Right(29), CString(u"   <Not Included Past Events>")) << CStringA(caption).GetString();

    ::SendMessageW(list->m_hWnd, WM_COMMAND, cmd::kIncludePastItems, 0);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Ended series", u"Open series", u"Over", u"Running"}));
    // The default of 0 differs from the expected 1, so a value that was never stored fails. The
    // later check for 0 uses the default 1 for the same reason.
    EXPECT_EQ(GetProfileInt(u"Events", u"IPI", 0), 1u);
    EXPECT_EQ(m_canvas.InfoPane().GetCaption().Find(u"Not Included"), -1);

    // What arrives by the change road is judged by the same rule.
    ::SendMessageW(list->m_hWnd, WM_COMMAND, cmd::kIncludePastItems, 0);
    EXPECT_EQ(GetProfileInt(u"Events", u"IPI", 1), 0u);
    // The time to judge by is passed in, so the outcome does not depend on how long the test has
    // been running. The four calls repeat the list's cases: over, still running, ended series,
    // open series.
    EXPECT_FALSE(list->AcceptsItemAt(Event(u"x", now - Hours(2), now - kHour), now));
    EXPECT_TRUE(list->AcceptsItemAt(Event(u"x", now - kHour, now + kHour), now));
    EXPECT_FALSE(list->AcceptsItemAt(ended, now));
    EXPECT_TRUE(list->AcceptsItemAt(open, now));
}

TEST_F(ListViews, TheCaptionNamesTheOneCalendarAsTheStyleSays)
{
    // Past events are included so that the caption carries no marker about them and can be
    // compared whole.
    WriteProfileInt(u"Events", u"IPI", 1);
    WriteProfileInt(u"Calendar", u"SView", 11);
    // The folder name is read from the storage, so the expected captions hold whatever the default
    // calendar is called.
    const CString name = m_session.item.GetFolderTreeStorage().FindByUid(EventsFolder())->GetName();
    struct Case {
        BYTE style;
        CString caption;
    };
    // Style 1 joins the section and the calendar name, 2 shows the name alone and 0 the section
    // alone.
    for (const Case& c : {Case{1, u"Events | " + name}, Case{2, name}, Case{0, u"Events"}}) {
        m_options.m_ipm = c.style;
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
        EXPECT_EQ(m_canvas.InfoPane().GetCaption(), c.caption) << int(c.style);
        // Leaves the calendar section so that the next pass enters it anew with the changed style.
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kTasks, nullptr), 0);
    }
}

TEST_F(ListViews, TheDeletedItemsFolderShowsWhatWasDeletedAndTakesOnlyTheUsersOwn)
{
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetUserOwner(u"DBA");
    contact.AddUser(u"DBA");
    contact.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
    contact.SetFieldText(contactslot::kLastName, u"Dentist");
    contact.SetName(u"Dentist");
    ASSERT_EQ(m_session.item.SaveContact(contact, 0, 0), 0) << m_env.Log();
    CEventObj event = Event(u"Checkup", GetCurrentDate() + Hours(9), GetCurrentDate() + Hours(10));
    ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
    // The event is deleted before the list opens and the contact after it, so the first load and
    // the later arrival are tested apart.
    ASSERT_EQ(m_session.item.DeleteEvent(event, COleDateTime(), FALSE, FALSE, FALSE), 0) << m_env.Log();

    const CDbTreeFolderElem* deleted = m_session.item.GetFolderTreeStorage().GetDefaultFolder(foldertype::kAnyItem, false);
    ASSERT_NE(deleted, nullptr);
    // The folder to show travels in the request; the folders section alone would not say that the
    // deleted items are wanted.
    CChangeActiveSectionParams request;
    request.m_folders.Add(CFolderInfoEx(*deleted));
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kFolders, &request), 0) << m_env.Log();
    auto* list = dynamic_cast<CDeletedItemsViewWnd*>(View());
    ASSERT_NE(list, nullptr) << "the deleted items have their own list";
    EXPECT_EQ(Rows(), std::vector<std::u16string>{u"Checkup"}) << m_env.Log();
    EXPECT_EQ(m_canvas.InfoPane().GetCaption(), CString(u"Deleted Items"));
    EXPECT_EQ(m_canvas.InfoPane().GetSearchBox().GetCueText(), CString(u"Search Deleted Items (Ctrl+F)"));

    // Deletes the contact in the database without telling the list. The first case below still
    // finds one row, so the rows change through OnItemsChanged and not through this call.
    ASSERT_EQ(m_session.item.DeleteContact(contact, FALSE), 0) << m_env.Log();
    struct Case {
        const char* what;
        DWORD loadFlags;
        const char16_t* user;
        int folder;
        bool joins;
    };
    // Each refused case differs from the accepted one in a single property: load flags, user or
    // folder. The accepted case comes last, because its row stays in the list and would raise the
    // count for any case after it.
    const Case cases[] = {{"a foreign load", CDeletedItemsViewWnd::kForeignLoad, u"DBA", deleted->m_uid, false},
                          {"another user's", 0, u"SECOND", deleted->m_uid, false},
                          {"an unlisted folder", 0, u"DBA", EventsFolder(), false},
                          {"the user's own", 0, u"DBA", deleted->m_uid, true}};
    for (const Case& c : cases) {
        CUpdateObjectsParams changes(updateop::kMovedToDeleted, 0, 0);
        auto* arriving = new CContactObj(contact);
        // The copy brings the saved contact's own values, so the three properties under test are
        // overwritten before it is handed over.
        arriving->AssignLoadFlags(c.loadFlags);
        arriving->SetCurrentUser(c.user);
        arriving->SetFolderUid(c.folder);
        changes.m_items.Add(arriving);
        list->OnItemsChanged(changes);
        EXPECT_EQ(Rows().size(), c.joins ? 2u : 1u) << c.what;
    }
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Checkup", u"Dentist"}));

    // A calendar opened next shows the event list in the deleted items' place.
    WriteProfileInt(u"Calendar", u"LView", viewkind::kEventList);
    // Measured before the reload, because the view is replaced there and its window can no longer
    // be asked afterwards.
    CRect before;
    ::GetWindowRect(list->m_hWnd, &before);
    CReloadItemsParamsNEW calendar;
    // The section stays the folders section and just the folder changes, so this tests a change of
    // view inside one section and not a switch between sections.
    calendar.m_section = section::kFolders;
    calendar.m_folderSource = reloadfolders::kExactly;
    calendar.m_folders.Add(CFolderInfo(*m_session.item.GetFolderTreeStorage().FindByUid(EventsFolder())));
    ASSERT_EQ(m_canvas.ReloadSection(calendar, nullptr), 0) << m_env.Log();
    auto* events = dynamic_cast<CEventViewWnd*>(View());
    ASSERT_NE(events, nullptr);
    CRect after;
    ::GetWindowRect(events->m_hWnd, &after);
    // The new view must take over exactly the old one's place; a view left at its creation size
    // would differ here.
    EXPECT_EQ(after, before);
    EXPECT_TRUE(::IsWindowVisible(events->m_hWnd));
}
